// The settings window as the application shows it: the application's `ContentView` on each tab,
// in a window of the kit made as the application's scene makes it (hidden title bar, sized by
// its content, 650 x 500 points), with the real updater controller in its environment, the
// real hosting view and platform views, Pango text and the Cairo renderer.
//
//   RealWindow/<tab>/build_cold          a new window on the tab: build, layout and display list,
//                                        with a new text engine (no text laid out yet). Fontconfig
//                                        and Pango's font map are started once per process, before
//                                        the first run, as the application starts them before its
//                                        first window.
//   RealWindow/<tab>/build_warm          every body of the open window evaluated again, then
//                                        layout and display list (texts already laid out).
//   RealWindow/<tab>/raster              the whole window rasterised at scale 2 (1300 x 1000 pixels),
//                                        as a first frame: into a new image, the renderer keeping
//                                        no composited group.
//   RealWindow/<tab>/raster_cached_groups  the whole window drawn again, as a window redrawing an
//                                        unchanged page whole: into the image of the frame before,
//                                        with the groups the renderer composited for it kept
//                                        (shadowed layers, masked sections).
//   RealWindow/General/raster_after_switch and RealWindow/<tab>/raster_after_hover
//                                        what the window's presenter does with the frame after the
//                                        "Launch at Login" switch is flipped, or after the pointer
//                                        moves onto (or off) another tab's row of the sidebar: it
//                                        rasterises and shows the frame in the real SDL window. Each
//                                        iteration presents the next of the two settled frames (on,
//                                        off), made once by real events through the application; it
//                                        draws only the region that changed. Without the suffix the
//                                        renderer starts each frame without composited groups; with
//                                        `_cached_groups` it keeps those of the frames before.
//
// The presenting measures need an X server with room for the window at scale 2:
//   xvfb-run -a -s "-screen 0 2600x2000x24" build-release/bench/real_window --benchmark_filter=RealWindow
// Without a display they are skipped.
//
// The application's data lives in a temporary data and configuration home: the first-run
// walkthrough is marked finished (it would cover the window), and the Icons page shows a library
// of 24 real icon files.
#include "app/ContentView.h"
#include "app/IconManager.h"
#include "app/OnboardingView.h"
#include "app/SettingsTab.h"
#include "app/UpdaterController.h"
#include "platform/appkit/application/Application.h"
#include "platform/appkit/events/Event.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/appkit/windows/WindowScene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/render/CairoRenderer.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/backend/text/PangoTextEngine.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/Environment.h"
#include "tests/support/EncodedImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr double rasterScale = 2;
constexpr int libraryIcons = 24;

// MARK: - The application's home

/// A data and configuration home of the program's own, removed at exit.
class AppHome {
  public:
    AppHome() {
        std::string pattern = (fs::temp_directory_path() / "tarnu-real-window-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        writeLibrary(root_ / "data/group-containers" / app::IconManager::appGroupIdentifier / "Icons");
        if (auto suite = foundation::UserDefaults::suite(app::IconManager::appGroupIdentifier))
            suite->set(true, app::onboardingCompletedKey);
    }
    ~AppHome() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

  private:
    static void writeLibrary(const fs::path& folder) {
        fs::create_directories(folder);
        for (int i = 0; i < libraryIcons; ++i) {
            const auto shade = static_cast<uint8_t>(40 + i * 8);
            const auto icns =
                testsupport::icnsWithPNG(testsupport::solidPNG(128, {shade, 120, uint8_t(255 - shade)}));
            std::ofstream(folder / ("Icon " + std::to_string(i + 1) + ".icns"), std::ios::binary)
                .write(reinterpret_cast<const char*>(icns.data()), static_cast<std::streamsize>(icns.size()));
        }
    }

    fs::path root_;
};

AppHome& home() {
    static AppHome shared;
    return shared;
}

std::shared_ptr<app::UpdaterController> updaterController() {
    static const auto shared = std::make_shared<app::UpdaterController>();
    return shared;
}

// MARK: - Windows

/// The settings window's scene, made as the application's `buildScene` makes it.
std::unique_ptr<appkit::WindowScene> makeScene(app::SettingsTab tab) {
    auto controller = updaterController();
    auto scene = std::make_unique<appkit::WindowScene>(
        "Folder", "main", [controller, tab] { return app::ContentView(tab).environmentObject(controller); });
    scene->windowResizability(appkit::WindowResizability::contentSize)
        .windowStyle(appkit::WindowStyle::hiddenTitleBar)
        .defaultSize({650, 500});
    return scene;
}

appkit::HostingView& hostingView(appkit::WindowScene& scene) {
    return *scene.hostingView();
}

void pump(std::chrono::milliseconds duration) {
    dispatch::RunLoop::main().runFor(duration);
}

/// The backend windows are made with; the presenting measures install the SDL one once.
enum class Windows { inMemory, onScreen };

bool useWindows(Windows kind) {
    static bool sdlInstalled = false;
    if (kind == Windows::inMemory) {
        if (sdlInstalled) {
            appkit::Application::shared().closeAllWindows();
            appkit::setBackend(nullptr);
            dispatch::RunLoop::main().clearIdleHandler();
            sdlInstalled = false;
        }
        backend::HeadlessBackend::installTextEngine();
        return true;
    }
    if (!sdlInstalled) {
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            return false;
        sdlInstalled = true;
    }
    return true;
}

/// The element of the open window whose text is `text`.
ui::Element* elementWithText(ui::Element* e, const std::string& text) {
    if (!e)
        return nullptr;
    if (e->node().text() == text)
        return e;
    for (const auto& child : e->children())
        if (ui::Element* found = elementWithText(child.get(), text))
            return found;
    return nullptr;
}

ui::Element* elementWithIdentifier(ui::Element* e, const std::string& identifier) {
    if (!e)
        return nullptr;
    if (e->node().accessibilityIdentifier() == identifier)
        return e;
    for (const auto& child : e->children())
        if (ui::Element* found = elementWithIdentifier(child.get(), identifier))
            return found;
    return nullptr;
}

void markEveryBodyDirty(ui::Element* e) {
    e->setNeedsRebuild();
    for (const auto& child : e->children())
        markEveryBodyDirty(child.get());
}

/// A window of the application on screen, on one tab, settled (its first updates and
/// animations done).
class OpenWindow {
  public:
    explicit OpenWindow(app::SettingsTab tab) : scene_(makeScene(tab)) {
        window_ = scene_->open();
        pump(300ms);
    }
    ~OpenWindow() {
        window_->close();
        pump(50ms);
    }

    appkit::Window& window() { return *window_; }
    ui::ViewHost& host() { return hostingView(*scene_).host(); }

    /// The centre of the element with `text` (or the accessibility identifier), in the
    /// platform's window coordinates (origin at the bottom left).
    appkit::Point centreOf(const std::string& textOrIdentifier) {
        ui::Element* e = elementWithText(host().rootElement(), textOrIdentifier);
        if (!e)
            e = elementWithIdentifier(host().rootElement(), textOrIdentifier);
        if (!e)
            throw std::runtime_error("no element \"" + textOrIdentifier + "\" in the window");
        return {e->frame().midX(), window_->frame().height() - e->frame().midY()};
    }

    void send(appkit::EventType type, appkit::Point location) {
        appkit::Application::shared().sendEvent(
            appkit::Event::mouseEvent({.type = type,
                                       .location = location,
                                       .window = window_,
                                       .clickCount = type == appkit::EventType::mouseMoved ? 0 : 1}));
    }

    /// What the window shows once the updates and animations an event started are over.
    ui::DisplayList settledDrawing() {
        pump(400ms);
        window_->displayIfNeeded();
        return window_->drawingWithOverlays();
    }

  private:
    std::unique_ptr<appkit::WindowScene> scene_;
    std::shared_ptr<appkit::Window> window_;
};

ui::RGBA presentedBackground(const appkit::Window& window) {
    // As the SDL presenter draws: over the window's colour made opaque.
    const ui::RGBA c = window.backgroundColor();
    return c.alpha > 0 ? ui::RGBA{c.red, c.green, c.blue, 1} : ui::RGBA{1, 1, 1, 1};
}

// MARK: - Benchmarks

void buildCold(benchmark::State& state, app::SettingsTab tab) {
    home();
    useWindows(Windows::inMemory);
    std::size_t commands = 0;
    for (auto _ : state) {
        ui::setTextEngine(std::make_shared<backend::PangoTextEngine>());
        auto scene = makeScene(tab);
        auto window = scene->open();
        const ui::DisplayList list = window->drawingWithOverlays();
        commands = list.commands.size();
        benchmark::DoNotOptimize(commands);
        state.PauseTiming();
        window->close();
        scene.reset();
        pump(0ms);
        state.ResumeTiming();
    }
    backend::HeadlessBackend::installTextEngine();
    state.counters["commands"] = static_cast<double>(commands);
}

void buildWarm(benchmark::State& state, app::SettingsTab tab) {
    home();
    useWindows(Windows::inMemory);
    auto scene = makeScene(tab);
    auto window = scene->open();
    pump(50ms);
    ui::ViewHost& host = hostingView(*scene).host();
    const auto bodiesBefore = host.statistics().bodyEvaluations;
    for (auto _ : state) {
        markEveryBodyDirty(host.rootElement());
        hostingView(*scene).updateIfNeeded();
        benchmark::DoNotOptimize(window->drawingWithOverlays().commands.size());
    }
    state.counters["bodies"] =
        static_cast<double>(host.statistics().bodyEvaluations - bodiesBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    window->close();
}

/// Whether the renderer keeps the groups it composited (shadowed layers, masked sections)
/// from one frame to the next, as a window does; or starts each frame without them.
enum class Groups { drawnAnew, kept };

void raster(benchmark::State& state, app::SettingsTab tab, Groups groups) {
    home();
    useWindows(Windows::inMemory);
    auto scene = makeScene(tab);
    auto window = scene->open();
    pump(50ms);
    const ui::DisplayList list = window->drawingWithOverlays();
    const ui::RGBA background = presentedBackground(*window);
    backend::CairoRenderer::clearCaches();
    // The frame before, whose image a window draws its next whole frame into.
    backend::RasterImage kept =
        backend::CairoRenderer::render(list, window->frame().size, rasterScale, background);
    for (auto _ : state) {
        if (groups == Groups::drawnAnew) {
            backend::CairoRenderer::clearCaches();
            backend::RasterImage image =
                backend::CairoRenderer::render(list, window->frame().size, rasterScale, background);
            benchmark::DoNotOptimize(image.data());
        } else {
            backend::CairoRenderer::renderInto(kept, list, rasterScale, background);
            benchmark::DoNotOptimize(kept.data());
        }
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
    window->close();
}

/// Presents `a` and `b` in turn in the window's real presenter.
void presentInTurn(benchmark::State& state, appkit::Window& window, const ui::DisplayList& a,
                   const ui::DisplayList& b, Groups groups) {
    appkit::WindowPresenter* presenter = window.presenter();
    presenter->present(window, b);
    bool second = false;
    for (auto _ : state) {
        if (groups == Groups::drawnAnew) {
            state.PauseTiming();
            backend::CairoRenderer::clearCaches();
            state.ResumeTiming();
        }
        presenter->present(window, second ? b : a);
        second = !second;
    }
}

void rasterAfterHover(benchmark::State& state, app::SettingsTab tab, Groups groups) {
    home();
    if (!useWindows(Windows::onScreen)) {
        state.SkipWithError("no X display");
        return;
    }
    OpenWindow open(tab);
    // Another tab's row of the sidebar; the pointer rests in the pane first.
    const std::string row = tab == app::SettingsTab::more() ? "General" : "More";
    const appkit::Point away{450, 60};
    open.send(appkit::EventType::mouseMoved, away);
    const ui::DisplayList off = open.settledDrawing();
    open.send(appkit::EventType::mouseMoved, open.centreOf(row));
    const ui::DisplayList on = open.settledDrawing();
    if (on == off) {
        state.SkipWithError("the hover changed nothing in the drawing");
        return;
    }
    presentInTurn(state, open.window(), on, off, groups);
}

void rasterAfterSwitch(benchmark::State& state, Groups groups) {
    home();
    if (!useWindows(Windows::onScreen)) {
        state.SkipWithError("no X display");
        return;
    }
    OpenWindow open(app::SettingsTab::general());
    const appkit::Point toggle = open.centreOf("launch-at-login");
    open.send(appkit::EventType::mouseMoved, {450, 60});
    const ui::DisplayList off = open.settledDrawing();
    open.send(appkit::EventType::mouseMoved, toggle);
    open.send(appkit::EventType::leftMouseDown, toggle);
    open.send(appkit::EventType::leftMouseUp, toggle);
    open.send(appkit::EventType::mouseMoved, {450, 60});
    const ui::DisplayList on = open.settledDrawing();
    if (on == off) {
        state.SkipWithError("the switch did not flip");
        return;
    }
    presentInTurn(state, open.window(), on, off, groups);
}

void registerAll() {
    setenv("TARNU_SCALE", "2", 1); // windows on screen draw at 2x whatever the X resources say
    auto add = [](const std::string& name, auto function, auto... arguments) {
        benchmark::RegisterBenchmark(name.c_str(), function, arguments...)->Unit(benchmark::kMillisecond);
    };
    // The measures of windows in memory first: the presenting ones then open the X display once.
    for (const app::SettingsTab tab : app::SettingsTab::allCases()) {
        const std::string prefix = "RealWindow/" + tab.rawValue() + "/";
        add(prefix + "build_cold", buildCold, tab);
        add(prefix + "build_warm", buildWarm, tab);
        add(prefix + "raster", raster, tab, Groups::drawnAnew);
        add(prefix + "raster_cached_groups", raster, tab, Groups::kept);
    }
    for (const app::SettingsTab tab : app::SettingsTab::allCases()) {
        const std::string prefix = "RealWindow/" + tab.rawValue() + "/";
        add(prefix + "raster_after_hover", rasterAfterHover, tab, Groups::drawnAnew);
        add(prefix + "raster_after_hover_cached_groups", rasterAfterHover, tab, Groups::kept);
        if (tab == app::SettingsTab::general()) {
            add(prefix + "raster_after_switch", rasterAfterSwitch, Groups::drawnAnew);
            add(prefix + "raster_after_switch_cached_groups", rasterAfterSwitch, Groups::kept);
        }
    }
}

[[maybe_unused]] const bool registered = (registerAll(), true);

} // namespace
