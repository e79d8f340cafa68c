// A hand-built scene, not the application: a lazily built grid of 2,000 cells (a symbol and a
// caption each, no icon files) made from the engine's primitives, of which only the visible
// cells build. It measures the engine's lazy grid alone: its build, layout and display list, and
// a scroll step. The application's own window is measured by bench/real_window.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/LazyStack.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

// One grid cell: a 56-point symbol above its caption, in an 80 by 95 frame padded by 4; defaulted
// equality compares index alone.
class IconCell final : public Component<IconCell> {
  public:
    int index = 0;
    View body(Context&) const {
        return VStack({.spacing = 8},
                      {Image::system("photo").font(Font::system(40)).frame({.width = 56, .height = 56}),
                       Text::verbatim("Icon " + std::to_string(index)).font(Font::caption())})
            .frame({.width = 80, .height = 95})
            .padding(4);
    }
    bool operator==(const IconCell&) const = default;
};

View iconGrid() {
    // Indices 0 to 1999, one per cell; ForEach turns each into an IconCell only when the lazy grid
    // builds it.
    std::vector<int> icons;
    for (int i = 0; i < 2000; ++i)
        icons.push_back(i);
    // Columns adapt between 85 and 100 points wide, so the column count follows the host's width.
    return ScrollView(LazyVGrid({.columns = {GridItem::adaptive(85, 100)}, .spacing = 12},
                                ForEach(icons, [](int i) { return IconCell{.index = i}; })));
}

void prepare(ViewHost& host, View root, Size size) {
    // An empty scheduler keeps updates from being queued; each benchmark calls update itself.
    host.setUpdateScheduler([] {});
    host.setDisplayScale(2);
    host.setSize(size);
    host.setRoot(std::move(root));
}

void BM_LazyGrid2000FullBuildLayoutDraw(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    std::uint64_t built = 0;
    // Each iteration builds a new host, so the timing covers a complete first build, layout and
    // display list.
    for (auto _ : state) {
        ViewHost host;
        prepare(host, iconGrid(), {400, 500});
        host.update();
        benchmark::DoNotOptimize(host.displayList().commands.size());
        // Kept from the last iteration: how many bodies the first update evaluated, reported as
        // cellsBuilt.
        built = host.statistics().bodyEvaluations;
    }
    state.counters["cellsBuilt"] = static_cast<double>(built);
}
BENCHMARK(BM_LazyGrid2000FullBuildLayoutDraw)
    ->Name("HandBuiltLazyGrid/build/2000")
    ->Unit(benchmark::kMicrosecond);

void BM_LazyGrid2000ScrollStep(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    ViewHost host;
    prepare(host, iconGrid(), {400, 500});
    host.update();
    Element* scroll = host.rootElement();
    double direction = -40;
    for (auto _ : state) {
        // Each step wheels 40 points at the centre of the 400 by 500 host.
        PointerEvent wheel{.kind = PointerEvent::Kind::scroll,
                           .location = {200, 250},
                           .scrollDelta = {0, direction},
                           .hasPreciseScrollingDeltas = true};
        // When the event is not handled, the direction flips so later steps scroll back the other
        // way.
        if (!host.sendPointerEvent(wheel))
            direction = -direction;
        host.update();
        benchmark::DoNotOptimize(host.displayList().commands.size());
    }
    // Elements alive after the last step: those created minus those destroyed.
    state.counters["elements"] =
        static_cast<double>(host.statistics().elementsCreated - host.statistics().elementsDestroyed);
    (void)scroll;
}
BENCHMARK(BM_LazyGrid2000ScrollStep)->Name("HandBuiltLazyGrid/scroll/2000")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
