// Resident memory of the real Icons page: the application's own window in a real SDL window on
// the X server of DISPLAY (Xvfb in a run), its library a temporary group container filled with
// copies of the shipped .icns icons, scrolled from the top of the grid to its end with mouse
// wheel events that go through SDL's event queue. The counters are the process's VmRSS once the
// first frame is presented and again after the scroll, in megabytes. The time is that of the
// whole scroll and says little; the memory is the measure.
//
// Each size is best run in a process of its own, so that one run's freed memory does not
// flatter the next one's "before":
//     real_window --benchmark_filter='IconsPage/rss/1000/'
#include "app/IconManager.h"
#include "app/folderApp.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/WorkerPool.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/views/layout/ScrollView.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// VmRSS of this process in megabytes, as the kernel reports it.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // the line gives kB
    return 0;
}

// The real icons the build makes: the shipped ones, without the application's own icon.
std::vector<fs::path> shippedIcons() {
    std::vector<fs::path> icons;
    for (const auto& entry : fs::directory_iterator(fs::path(TARNU_BINARY_DIR) / "Resources")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".icns" && name.find("AppIcon") == std::string::npos)
            icons.push_back(entry.path());
    }
    return icons;
}

// A data home whose group container holds `count` icon files, each a byte-for-byte copy of a
// shipped icon under a name of its own; removed again at the end.
class IconLibraryHome {
  public:
    explicit IconLibraryHome(int count) {
        std::string pattern = (fs::temp_directory_path() / "tarnu-icon-memory-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        // An empty resource folder: the library holds exactly the files written below.
        fs::create_directories(root_ / "Resources");
        foundation::Bundle::setMainResourceURL(
            foundation::URL::fileURLWithPath((root_ / "Resources").string()));
        const fs::path folder =
            root_ / "data/group-containers" / app::IconManager::appGroupIdentifier / "Icons";
        fs::create_directories(folder);
        const std::vector<fs::path> sources = shippedIcons();
        if (sources.empty())
            throw std::runtime_error("no shipped icons in " TARNU_BINARY_DIR "/Resources");
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Icon %05d.icns", i);
            fs::copy_file(sources[static_cast<std::size_t>(i) % sources.size()], folder / name);
        }
        foundation::UserDefaults::suite(app::IconManager::appGroupIdentifier)
            ->set(true, "tarnu_onboarding_completed"); // no introduction over the page
    }
    ~IconLibraryHome() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path root() const { return root_; }

  private:
    fs::path root_;
};

// The scroll view element with the tallest content under `element`: the page's.
ui::Element* tallestScrollView(ui::Element& element, ui::Element* best = nullptr) {
    if (ui::ScrollState* state = ui::scrollStateOf(element))
        if (!best || state->contentSize.height > ui::scrollStateOf(*best)->contentSize.height)
            best = &element;
    for (const auto& child : element.children())
        best = tallestScrollView(*child, best);
    return best;
}

// Lines per wheel event: a line moves the page by ten points (the counter "longest_step_pt"
// shows it), and a step must stay under the page's height.
constexpr int wheelLines = 20;

// Runs the main loop until the background decoding and the updates it causes are done.
void settle() {
    for (int round = 0; round < 3; ++round) {
        dispatch::RunLoop::main().runFor(5ms);
        dispatch::WorkerPool::shared().waitUntilIdle(2s);
    }
    dispatch::RunLoop::main().runFor(5ms);
}

void iconsPageResidentMemory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    if (!std::getenv("DISPLAY") || !backend::installSdlBackend()) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        IconLibraryHome home(count);
        app::folderApp application(
            app::ExtensionTool{foundation::URL::fileURLWithPath((home.root() / "no-tool").string()), {}});
        std::shared_ptr<appkit::Window> window = application.buildScene(app::SettingsTab::icons()).open();
        auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
        auto hosting = std::dynamic_pointer_cast<appkit::HostingView>(window->contentView());
        if (!presenter || !hosting) {
            state.SkipWithError("the window has no SDL presenter or no hosting view");
            return;
        }
        for (int i = 0; i < 200 && presenter->presentCount() == 0; ++i)
            dispatch::RunLoop::main().runFor(10ms);
        settle();
        const double before = residentMegabytes();
        state.ResumeTiming();

        // The pointer over the grid, then wheel steps shorter than the page, so every row shows.
        SDL_Window* native = SDL_GetWindowFromID(presenter->native()->id());
        const double scale = backend::displayScale();
        const int pointerX = static_cast<int>(320 * scale), pointerY = static_cast<int>(300 * scale);
        SDL_WarpMouseInWindow(native, pointerX, pointerY);
        dispatch::RunLoop::main().runFor(20ms);
        ui::Element* scroller = tallestScrollView(*hosting->host().rootElement());
        int steps = 0, stuck = 0;
        double longestStep = 0;
        while (scroller && stuck < 3) {
            const double offset = ui::scrollStateOf(*scroller)->offset.y;
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.windowID = SDL_GetWindowID(native);
            wheel.wheel.y = -wheelLines;
            wheel.wheel.preciseY = -wheelLines;
            wheel.wheel.mouseX = pointerX;
            wheel.wheel.mouseY = pointerY;
            wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            SDL_PushEvent(&wheel);
            settle();
            // The page may have been rebuilt meanwhile; find its scroll view again.
            scroller = tallestScrollView(*hosting->host().rootElement());
            const double moved = scroller ? ui::scrollStateOf(*scroller)->offset.y - offset : 0;
            longestStep = std::max(longestStep, moved);
            stuck = moved == 0 ? stuck + 1 : 0;
            ++steps;
        }
        state.PauseTiming();
        const double after = residentMegabytes();
        state.counters["rss_before_MB"] = before;
        state.counters["rss_after_MB"] = after;
        state.counters["rss_growth_KB_per_icon"] = (after - before) * 1024 / count;
        state.counters["wheel_steps"] = steps;
        // A step must stay shorter than the page's height, or rows would be skipped unseen.
        state.counters["longest_step_pt"] = longestStep;
        state.counters["page_height_pt"] = scroller ? ui::scrollStateOf(*scroller)->viewportSize.height : 0;
        state.counters["scrolled_to_pt"] = scroller ? ui::scrollStateOf(*scroller)->offset.y : 0;
        window->close();
        window.reset();
        dispatch::RunLoop::main().runFor(50ms);
        state.ResumeTiming();
    }
}
BENCHMARK(iconsPageResidentMemory)
    ->Name("IconsPage/rss")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
