// The Icons page of the real application over libraries of 100, 1,000 and 10,000 real ".icns"
// files (hard links to the shipped icons, in a temporary data home), in its pane as the
// settings window shows it: the kit's pane with the page's header, stacked in the pane's scroll
// container, 450 x 500 points (the 650 x 500 window less its sidebar), drawn at scale 2.
//
//   IconsPage/build/<n>   a new host of the page: build, layout and display list. The library
//                         is loaded before the timing (a page given its IconManager); each cell
//                         that shows decodes its image, as every first build of a cell does.
//   IconsPage/buildPlaceholders/<n>  the same over files that hold no image: each cell shows
//                         its placeholder symbol, so this is the page's cost without decoding.
//   IconsPage/hover/<n>   the pointer moves onto a cell (alternately two cells, so each step
//                         unhovers one and hovers the other), then the update and display list.
//   IconsPage/scroll/<n>  one wheel step of 40 points and the update and display list, back and
//                         forth over the first screens; those cells were built before timing.
#include "app/ContentView.h"
#include "app/IconGridItem.h"
#include "app/IconManager.h"
#include "app/IconsSettingsView.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/foundation/Bundle.h"
#include "platform/views/core/ViewHost.h"
#include "trellis/containers/TrellisPane.h"
#include "trellis/foundation/TrellisPaneLayout.h"
#include "trellis/foundation/ViewExtensions.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr ui::Size paneSize{450, 500};

// The shipped folder icons, drawn by the build into its resource folder.
std::vector<fs::path> shippedIcons() {
    std::vector<fs::path> icons;
    for (const auto& entry : fs::directory_iterator(fs::path(TARNU_BINARY_DIR) / "Resources"))
        if (entry.path().extension() == ".icns" && entry.path().stem() != "AppIcon")
            icons.push_back(entry.path());
    if (icons.empty())
        throw std::runtime_error("no shipped icons in " TARNU_BINARY_DIR
                                 "/Resources: build tarnu_shipped_icons");
    return icons;
}

// Temporary data homes, one per library size, each with a filled Icons folder of the shared
// container; removed when the program ends.
class Libraries {
  public:
    Libraries() {
        std::string pattern = (fs::temp_directory_path() / "tarnu-bench-icons-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        fs::create_directories(root_ / "Resources");
        foundation::Bundle::setMainResourceURL(
            foundation::URL::fileURLWithPath((root_ / "Resources").string()));
        // Copies on this file system, so the library's files can be hard links to them.
        for (const fs::path& icon : shippedIcons()) {
            originals_.push_back(root_ / "shipped" / icon.filename());
            fs::create_directories(originals_.back().parent_path());
            fs::copy_file(icon, originals_.back());
        }
    }
    ~Libraries() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The loaded library of `count` icons; with `placeholders`, of files that hold no image.
    std::shared_ptr<app::IconManager> manager(int count, bool placeholders = false) {
        auto& made = managers_[{count, placeholders}];
        if (!made) {
            const fs::path home = root_ / (std::to_string(count) + (placeholders ? "-placeholders" : ""));
            const fs::path icons = home / "group-containers" / app::IconManager::appGroupIdentifier / "Icons";
            fs::create_directories(icons);
            for (int i = 0; i < count; ++i) {
                const std::string number = std::to_string(100000 + i).substr(1);
                const fs::path file = icons / ("Icon " + number + ".icns");
                if (placeholders)
                    std::ofstream(file) << "not an image";
                else
                    fs::create_hard_link(originals_[static_cast<std::size_t>(i) % originals_.size()], file);
            }
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            made = std::make_shared<app::IconManager>();
            if (made->icons().size() != static_cast<std::size_t>(count))
                throw std::runtime_error("the library did not load every icon");
        }
        return made;
    }

  private:
    fs::path root_;
    std::vector<fs::path> originals_;
    std::map<std::pair<int, bool>, std::shared_ptr<app::IconManager>> managers_;
};

Libraries& libraries() {
    static Libraries instance;
    return instance;
}

ui::View iconsPane(std::shared_ptr<app::IconManager> manager) {
    return ui::View(TrellisPane([manager] { return app::IconsSettingsView(manager); },
                                [] { return app::paneHeader(app::SettingsTab::icons()); }))
        .modifier(trellisPaneLayout(TrellisPaneLayout::stacked(15)));
}

// A host of the page, updated once and drawn.
std::unique_ptr<ui::ViewHost> hostPage(const std::shared_ptr<app::IconManager>& manager) {
    auto host = std::make_unique<ui::ViewHost>();
    host->setUpdateScheduler([] {});
    host->setDisplayScale(2);
    host->setSize(paneSize);
    host->setRoot(iconsPane(manager));
    host->update();
    benchmark::DoNotOptimize(host->displayList().commands.size());
    return host;
}

std::vector<ui::Element*> cellsOf(const ui::ViewHost& host) {
    std::vector<ui::Element*> cells;
    std::function<void(ui::Element*)> visit = [&](ui::Element* e) {
        if (e->node().viewType() == typeid(app::IconGridItem)) {
            cells.push_back(e);
            return;
        }
        for (const auto& c : e->children())
            visit(c.get());
    };
    visit(host.rootElement());
    return cells;
}

void moveTo(ui::ViewHost& host, ui::Point location) {
    host.sendPointerEvent({.kind = ui::PointerEvent::Kind::moved, .location = location});
    host.update();
    benchmark::DoNotOptimize(host.displayList().commands.size());
}

bool scrollBy(ui::ViewHost& host, ui::CGFloat dy) {
    const bool scrolled = host.sendPointerEvent({.kind = ui::PointerEvent::Kind::scroll,
                                                 .location = {paneSize.width / 2, paneSize.height / 2},
                                                 .scrollDelta = {0, dy},
                                                 .hasPreciseScrollingDeltas = true});
    host.update();
    benchmark::DoNotOptimize(host.displayList().commands.size());
    return scrolled;
}

void buildWith(benchmark::State& state, bool placeholders) {
    backend::HeadlessBackend::installTextEngine();
    auto manager = libraries().manager(static_cast<int>(state.range(0)), placeholders);
    std::size_t cells = 0, bodies = 0;
    for (auto _ : state) {
        auto host = hostPage(manager);
        state.PauseTiming();
        cells = cellsOf(*host).size();
        bodies = host->statistics().bodyEvaluations;
        host.reset();
        state.ResumeTiming();
    }
    state.counters["cellsShown"] = static_cast<double>(cells);
    state.counters["bodies"] = static_cast<double>(bodies);
    state.SetLabel(placeholders
                       ? "library loaded before timing; files hold no image"
                       : "library loaded before timing; images left to the shared image cache, which "
                         "decodes them off the main thread (not waited for)");
}

void build(benchmark::State& state) {
    buildWith(state, false);
}
void buildPlaceholders(benchmark::State& state) {
    buildWith(state, true);
}

void hover(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    auto host = hostPage(libraries().manager(static_cast<int>(state.range(0))));
    const auto cells = cellsOf(*host);
    if (cells.size() < 2) {
        state.SkipWithError("fewer than two cells show");
        return;
    }
    const ui::Point first = {cells[0]->frame().midX(), cells[0]->frame().midY()};
    const ui::Point second{cells[1]->frame().midX(), cells[1]->frame().midY()};
    moveTo(*host, first);
    moveTo(*host, second); // both cells have built their hovered look once
    const auto bodiesBefore = host->statistics().bodyEvaluations;
    bool onFirst = false;
    for (auto _ : state) {
        onFirst = !onFirst;
        moveTo(*host, onFirst ? first : second);
    }
    state.counters["bodies/step"] = static_cast<double>(host->statistics().bodyEvaluations - bodiesBefore) /
                                    static_cast<double>(state.iterations());
}

void scroll(benchmark::State& state) {
    backend::HeadlessBackend::installTextEngine();
    auto host = hostPage(libraries().manager(static_cast<int>(state.range(0))));
    constexpr int stepsEachWay = 20;
    constexpr ui::CGFloat step = 40;
    for (int i = 0; i < stepsEachWay; ++i) // builds the cells of the range scrolled over
        scrollBy(*host, -step);
    for (int i = 0; i < stepsEachWay; ++i)
        scrollBy(*host, step);
    int position = 0;
    ui::CGFloat direction = -step;
    for (auto _ : state) {
        scrollBy(*host, direction);
        position += direction < 0 ? 1 : -1;
        if (position == stepsEachWay || position == 0)
            direction = -direction;
    }
    state.counters["cellsShown"] = static_cast<double>(cellsOf(*host).size());
    state.SetLabel("over the first 800 points; their cells built before timing");
}

void librarySizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(build)->Name("IconsPage/build")->Apply(librarySizes);
BENCHMARK(buildPlaceholders)->Name("IconsPage/buildPlaceholders")->Apply(librarySizes);
BENCHMARK(hover)->Name("IconsPage/hover")->Apply(librarySizes);
BENCHMARK(scroll)->Name("IconsPage/scroll")->Apply(librarySizes);

} // namespace
