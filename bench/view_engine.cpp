// Cost of the declarative engine: build, layout and display list of a settings-window-sized
// scene (650 x 500 points: a sidebar and a scrolling pane of sections of rows), of a state
// change in one row, and of a lazily built grid of 2,000 cells of which only the visible build.
#include "platform/backend/HeadlessBackend.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/LazyStack.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

// One row of a section: a title, a flexible gap, a secondary-styled detail and a switch with its
// label hidden, padded 10 points on each side and at least 30 points tall.
class SettingsRow final : public Component<SettingsRow> {
  public:
    std::string title;
    std::string detail;
    View body(Context& cx) const {
        // Per-row boolean keyed "on", starting false; its binding drives the Toggle, and it is the
        // state the one-row benchmark rebuilds.
        auto on = cx.state<bool>("on", false);
        return HStack({Text::verbatim(title), Spacer(),
                       Text::verbatim(detail).foregroundStyle(AnyShapeStyle::secondary()),
                       Toggle("", on.binding()).toggleStyle(AnyToggleStyle::switchStyle()).labelsHidden()})
            .padding(EdgeSet::horizontal(), 10)
            .frame({.minHeight = 30});
    }
    // Defaulted equality compares title and detail memberwise, so two rows with the same text
    // compare equal.
    bool operator==(const SettingsRow&) const = default;
};

// A captioned card of five rows on a quinary rounded-rectangle background, clipped to the same
// 12-point corners.
class SettingsSection final : public Component<SettingsSection> {
  public:
    int index = 0;
    View body(Context&) const {
        std::vector<int> rows{0, 1, 2, 3, 4};
        return VStack(
            {.alignment = HorizontalAlignment::leading, .spacing = 2},
            {Text::verbatim("Section " + std::to_string(index)).foregroundStyle(AnyShapeStyle::secondary()),
             VStack({.spacing = 0},
                    {ForEach(rows,
                             [index = index](int r) {
                                 // Each row is paired with a divider only when r < 4, so the fifth
                                 // row ends the card without one; rows are numbered index * 5 + r,
                                 // e.g. section 2, row 3 is "Setting 13".
                                 return Group(
                                     {SettingsRow{.title = "Setting " + std::to_string(index * 5 + r),
                                                  .detail = "Value"},
                                      If(r < 4, Divider())});
                             })})
                 .background(RoundedRectangle(12).fill(AnyShapeStyle::quinary()))
                 .clipShape(RoundedRectangle(12))});
    }
    bool operator==(const SettingsSection&) const = default;
};

class SettingsWindow final : public Component<SettingsWindow> {
  public:
    View body(Context& cx) const {
        // Selected tab, starting at 0 ("General"); its value indexes tabs for the pane's title.
        auto tab = cx.state<int>("tab", 0);
        std::vector<std::string> tabs{"General", "Icons", "More"};
        std::vector<int> sections{0, 1, 2, 3, 4, 5};
        // Sidebar: three 28-point rows, one per tab, pushed to the top by a Spacer, padded 12 and
        // fixed 200 points wide.
        View sidebar = VStack({.spacing = 4}, {ForEach(tabs,
                                                       [](const std::string& t) {
                                                           return HStack({Image::system("gearshape.fill"),
                                                                          Text::verbatim(t), Spacer()})
                                                               .frame({.height = 28});
                                                       }),
                                               Spacer()})
                           .padding(12)
                           .frame({.width = 200});
        // Pane: a 50-point title bar, a divider, then a scroll view whose LazyVStack holds the six
        // sections, so sections outside the visible area need not be built.
        View pane = VStack(
            {.spacing = 0},
            {HStack(
                 {Text::verbatim(tabs[static_cast<std::size_t>(tab.get())]).font(Font::title2()), Spacer()})
                 .padding(EdgeSet::horizontal(), 10)
                 .frame({.height = 50}),
             Divider(),
             ScrollView({.showsIndicators = false},
                        LazyVStack({.alignment = HorizontalAlignment::leading, .spacing = 15},
                                   ForEach(sections, [](int s) { return SettingsSection{.index = s}; }))
                            .padding(12))});
        // The pane's infinite maxWidth lets it take whatever width the 200-point sidebar and the
        // divider leave of the window.
        return HStack({.spacing = 0}, {sidebar, Divider(), pane.frame({.maxWidth = infinity})});
    }
};

// A grid cell: a 56-point image over a caption, framed 80 by 95 and padded 4, so 88 by 103 points
// in all.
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

// 2,000 cells in an adaptive grid with columns 85 to 100 points wide; the lazy grid inside the
// scroll view builds only the cells it needs for the visible area.
View iconGrid() {
    std::vector<int> icons;
    for (int i = 0; i < 2000; ++i)
        icons.push_back(i);
    return ScrollView(LazyVGrid({.columns = {GridItem::adaptive(85, 100)}, .spacing = 12},
                                ForEach(icons, [](int i) { return IconCell{.index = i}; })));
}

// The no-op scheduler leaves update() as the only trigger, so each benchmark decides exactly when
// build, layout and drawing run; scale 2 renders at two pixels per point.
void prepare(ViewHost& host, View root, Size size) {
    host.setUpdateScheduler([] {});
    host.setDisplayScale(2);
    host.setSize(size);
    host.setRoot(std::move(root));
}

// A new host each iteration, so every pass pays the first build, layout and display-list
// generation; the counter reports the command count of the last pass.
void BM_SettingsWindowFullBuildLayoutDraw(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    std::size_t commands = 0;
    for (auto _ : state) {
        ViewHost host;
        prepare(host, SettingsWindow(), {650, 500});
        host.update();
        commands = host.displayList().commands.size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_SettingsWindowFullBuildLayoutDraw)->Unit(benchmark::kMicrosecond);

// The host is built once before timing; each iteration swaps in an equal-looking root so the cost
// is rebuilding and reconciling against an existing tree.
void BM_SettingsWindowRootRebuildLayoutDraw(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    ViewHost host;
    prepare(host, SettingsWindow(), {650, 500});
    host.update();
    for (auto _ : state) {
        host.setRoot(SettingsWindow()); // a new root value: its body runs again, rows are reconciled
        host.update();
        benchmark::DoNotOptimize(host.displayList().commands.size());
    }
    // bodyEvaluations also includes the initial update before the loop, hence iterations + 1: if
    // every pass evaluates N bodies, the total is N × (iterations + 1) and the counter shows N.
    state.counters["bodies/iter"] =
        static_cast<double>(host.statistics().bodyEvaluations) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_SettingsWindowRootRebuildLayoutDraw)->Unit(benchmark::kMicrosecond);

void BM_SettingsWindowOneRowStateChange(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    ViewHost host;
    prepare(host, SettingsWindow(), {650, 500});
    host.update();
    // The first row's composite: toggling its state rebuilds it alone.
    Element* row = nullptr;
    // std::function lets the lambda call itself; the walk is depth-first pre-order, so row ends up
    // as the first SettingsRow in tree order and later matches are ignored.
    std::function<void(Element*)> find = [&](Element* e) {
        if (!row && e->node().viewType() == typeid(SettingsRow))
            row = e;
        for (const auto& c : e->children())
            find(c.get());
    };
    find(host.rootElement());
    // Snapshot after the initial build so the counter reflects only the timed rebuilds.
    const auto before = host.statistics().bodyEvaluations;
    for (auto _ : state) {
        // Marks only this row for rebuild; the counter shows how many bodies each update then
        // evaluates.
        row->setNeedsRebuild();
        host.update();
        benchmark::DoNotOptimize(host.displayList().commands.size());
    }
    state.counters["bodies/iter"] = static_cast<double>(host.statistics().bodyEvaluations - before) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_SettingsWindowOneRowStateChange)->Unit(benchmark::kMicrosecond);

// Fresh host per iteration; IconCell is the one Component type in this tree, so cellsBuilt shows
// how many of the 2,000 cells the lazy grid built, not the full count.
void BM_LazyGrid2000FullBuildLayoutDraw(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    std::uint64_t built = 0;
    for (auto _ : state) {
        ViewHost host;
        prepare(host, iconGrid(), {400, 500});
        host.update();
        benchmark::DoNotOptimize(host.displayList().commands.size());
        built = host.statistics().bodyEvaluations;
    }
    state.counters["cellsBuilt"] = static_cast<double>(built);
}
BENCHMARK(BM_LazyGrid2000FullBuildLayoutDraw)->Unit(benchmark::kMicrosecond);

void BM_LazyGrid2000ScrollStep(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    ViewHost host;
    prepare(host, iconGrid(), {400, 500});
    host.update();
    Element* scroll = host.rootElement();
    // Each step scrolls 40 points at the view's centre.
    double direction = -40;
    for (auto _ : state) {
        PointerEvent wheel{.kind = PointerEvent::Kind::scroll,
                           .location = {200, 250},
                           .scrollDelta = {0, direction},
                           .hasPreciseScrollingDeltas = true};
        // When the host reports the event as not handled, the direction flips for the next step,
        // so the benchmark keeps scrolling back and forth instead of stalling at an end.
        if (!host.sendPointerEvent(wheel))
            direction = -direction;
        host.update();
        benchmark::DoNotOptimize(host.displayList().commands.size());
    }
    // Live elements after the last step: created minus destroyed, which stays small if off-screen
    // cells are released as the grid scrolls.
    state.counters["elements"] =
        static_cast<double>(host.statistics().elementsCreated - host.statistics().elementsDestroyed);
    (void)scroll;
}
BENCHMARK(BM_LazyGrid2000ScrollStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
