#include "platform/backend/render/WindowOutline.h"
#include "platform/backend/sdl/SdlWindowBackend.h"

#include "platform/backend/render/CairoRenderer.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;
using appkit::Window;

namespace {

struct ScreensScope {
    explicit ScreensScope(std::vector<appkit::Screen> screens) {
        appkit::Screen::setScreens(std::move(screens));
    }
    ~ScreensScope() { appkit::Screen::setScreens({}); }
};

/// A real window system (Xvfb in CI); skips without a display. The windows keep to the left of
/// the screen, away from the middle where the end-to-end tests use the real pointer.
class SdlWindowBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        appkit::Application::shared().closeAllWindows();
    }
    void TearDown() override {
        for (const auto& monitor : monitors_)
            appkit::EventMonitors::removeMonitor(monitor);
        appkit::Application::shared().closeAllWindows();
        pump(20ms);
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
    }

    static void pump(std::chrono::milliseconds duration) { dispatch::RunLoop::main().runFor(duration); }
    static backend::SdlWindowBackend& sdl() {
        return dynamic_cast<backend::SdlWindowBackend&>(appkit::currentBackend());
    }

    /// A window showing red on its left half and blue on its right half.
    static std::shared_ptr<Window>
    twoColourWindow(appkit::Rect frame, appkit::WindowStyleMask style = appkit::WindowStyleMask::titled() |
                                                                        appkit::WindowStyleMask::closable()) {
        auto window = std::make_shared<Window>(frame, style);
        window->setContentView(std::make_shared<appkit::HostingView>(
            ui::HStack({.spacing = 0}, {ui::Rectangle().fill(ui::Color(1, 0, 0)),
                                        ui::Rectangle().fill(ui::Color(0, 0, 1))})));
        return window;
    }

    /// Records the platform events that reach the application.
    std::vector<appkit::Event>& recordEvents() {
        monitors_.push_back(appkit::EventMonitors::addLocalMonitorForEvents(
            appkit::EventTypeMask::any(), [this](const appkit::Event& e) -> std::optional<appkit::Event> {
                seen_.push_back(e);
                return e;
            }));
        return seen_;
    }

    /// A row of five squares with shadows, each a composited group of the window's raster; the
    /// one at `changed` in `colour`.
    static ui::View shadowedSquares(int changed, ui::Color colour) {
        ui::ViewList row;
        for (int i = 0; i < 5; ++i)
            row.push_back(ui::Rectangle()
                              .fill(i == changed ? colour : ui::Color(0.2, 0.6, 0.3))
                              .frame(40, 40)
                              .shadow({.radius = 3, .y = 2}));
        return ui::HStack({.spacing = 12}, row);
    }

    /// Expects the window to show what a whole raster of its drawing shows.
    static void expectShowsAWholeRasterOfItsDrawing(const Window& window,
                                                    const backend::SdlWindowPresenter& presenter) {
        const backend::RasterImage shown = presenter.native()->capture();
        ui::RGBA background = window.backgroundColor();
        background.alpha = 1;
        backend::RasterImage whole = backend::CairoRenderer::render(
            window.drawingWithOverlays(), window.frame().size, presenter.native()->scale(), background);
        // The window has a shadow, drawn as a shaded edge without a compositor: the redrawn
        // region is shaded again where it reaches the edge.
        backend::drawEdgeShadow(whole, backend::OutlineMask::full(whole.width(), whole.height()),
                                presenter.native()->scale());
        ASSERT_EQ(shown.width(), whole.width());
        ASSERT_EQ(shown.height(), whole.height());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += (shown.pixel(x, y) | 0xff000000u) != (whole.pixel(x, y) | 0xff000000u);
        EXPECT_EQ(differing, 0);
    }

    static uint32_t nativeID(const Window& window) {
        auto* presenter = backend::SdlWindowBackend::presenterOf(window);
        return presenter && presenter->native() ? presenter->native()->id() : 0;
    }

  private:
    std::vector<appkit::EventMonitor> monitors_;
    std::vector<appkit::Event> seen_;
};

} // namespace

TEST(SdlWindowBackendCoordinates, FlipAgainstTheFirstScreensHeight) {
    ScreensScope screens({appkit::Screen{{0, 0, 1600, 1000}, {0, 0, 1600, 970}, 1, "A"}});
    EXPECT_EQ(backend::SdlWindowBackend::toNative({100, 200, 650, 500}), (ui::Rect{100, 300, 650, 500}));
    EXPECT_EQ(backend::SdlWindowBackend::fromNative({100, 300, 650, 500}), (ui::Rect{100, 200, 650, 500}));
    EXPECT_EQ(backend::SdlWindowBackend::toNative({0, 0, 10, 10}), (ui::Rect{0, 990, 10, 10}));
}

TEST(SdlWindowBackendInstall, InstallsRealWindowsOnlyWithADisplay) {
    const bool real = backend::installSdlBackend();
    EXPECT_EQ(real, backend::videoAvailable());
    EXPECT_EQ(appkit::currentBackend().isInteractive(), real);
    if (real) {
        const auto screens = appkit::Screen::screens();
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(screens.front().frame.origin, (ui::Point{0, 0}));
        EXPECT_EQ(screens.front().backingScaleFactor, backend::displayScale());
    }
    appkit::setBackend(nullptr);
    dispatch::RunLoop::main().clearIdleHandler();
}

TEST_F(SdlWindowBackendTest, WindowsShowTheirDrawingWhereTheModelPutsThem) {
    auto window = twoColourWindow({20, 200, 300, 200});
    window->makeKeyAndOrderFront();
    pump(200ms);
    auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
    ASSERT_TRUE(presenter && presenter->native());
    backend::NativeWindow& native = *presenter->native();
    EXPECT_TRUE(native.isVisible());
    EXPECT_EQ(native.frame(), backend::SdlWindowBackend::toNative(window->frame()));
    EXPECT_GE(presenter->presentCount(), 1);
    const backend::RasterImage shown = native.capture();
    const double s = native.scale();
    EXPECT_EQ(shown.pixel(int(50 * s), int(150 * s)), 0xffff0000u);  // content, left half
    EXPECT_EQ(shown.pixel(int(250 * s), int(150 * s)), 0xff0000ffu); // content, right half
    EXPECT_NE(shown.pixel(int(150 * s), int(10 * s)), 0xffff0000u);  // the drawn title bar

    window->setFrameOrigin({60, 240});
    pump(100ms);
    EXPECT_EQ(native.frame(), backend::SdlWindowBackend::toNative(window->frame()));
    EXPECT_EQ(window->frame().origin, (ui::Point{60, 240})) << "the move's notification is not taken back";

    window->orderOut();
    pump(50ms);
    EXPECT_FALSE(native.isVisible());
    window->close();
    EXPECT_EQ(presenter->native(), nullptr);
}

TEST_F(SdlWindowBackendTest, AChangedDrawingShowsTheSamePixelsAsAWholeRasterOfIt) {
    // A row of squares of which one changes colour: only its region is drawn and shown again.
    auto window =
        std::make_shared<Window>(appkit::Rect{20, 200, 300, 200}, appkit::WindowStyleMask::titled());
    auto content = std::make_shared<appkit::HostingView>(shadowedSquares(2, ui::Color(0.2, 0.6, 0.3)));
    window->setContentView(content);
    window->makeKeyAndOrderFront();
    pump(150ms);
    auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
    ASSERT_TRUE(presenter && presenter->native());
    for (const ui::Color& colour : {ui::Color(1, 0, 0), ui::Color(0, 0, 1), ui::Color(0.2, 0.6, 0.3)}) {
        content->setRootView(shadowedSquares(2, colour));
        pump(100ms);
        expectShowsAWholeRasterOfItsDrawing(*window, *presenter);
    }
}

TEST_F(SdlWindowBackendTest, AWindowShownAfterItsFirstFrameWasDrawnAheadDrawsOnlyWhatChangedSince) {
    // The middle square changes colour between the frame drawn ahead and the window's showing.
    auto window =
        std::make_shared<Window>(appkit::Rect{20, 200, 300, 200}, appkit::WindowStyleMask::titled());
    auto content = std::make_shared<appkit::HostingView>(shadowedSquares(2, ui::Color(0.2, 0.6, 0.3)));
    window->setContentView(content);
    content->layoutSubtreeIfNeeded();
    backend::drawFirstFrameAhead(*window);
    content->setRootView(shadowedSquares(2, ui::Color(1, 0, 0)));
    window->makeKeyAndOrderFront();
    pump(150ms);
    auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
    ASSERT_TRUE(presenter && presenter->native());
    // Drawn ahead: the five groups. Shown: the changed one drawn again into the same cache; a
    // raster begun anew would have drawn only the five of the shown frame.
    EXPECT_GT(presenter->rasterCacheStatistics().groupMisses, 5u);
    expectShowsAWholeRasterOfItsDrawing(*window, *presenter);
}

TEST_F(SdlWindowBackendTest, InputArrivesAsPlatformEventsWithTheOriginAtTheBottomLeft) {
    auto window = twoColourWindow({20, 200, 300, 200});
    auto other = twoColourWindow({20, 520, 300, 200});
    other->orderFront();
    window->makeKeyAndOrderFront();
    pump(100ms);
    auto& seen = recordEvents();
    const uint32_t id = nativeID(*window);
    ASSERT_NE(id, 0u);

    using backend::EventType;
    backend::Event down{
        .type = EventType::pointerDown, .windowID = id, .modifierFlags = backend::ModifierFlags::shift};
    down.location = {10, 120}; // in the content, below the title bar
    down.button = backend::PointerButton::left;
    down.clickCount = 2;
    backend::Event drag{.type = EventType::pointerMoved, .windowID = id};
    drag.location = {15, 125};
    drag.button = backend::PointerButton::left;
    backend::Event wheel{.type = EventType::wheel, .windowID = id};
    wheel.location = {50, 60};
    wheel.deltaY = -3;
    backend::Event key{.type = EventType::keyDown,
                       .windowID = nativeID(*other),
                       .modifierFlags = backend::ModifierFlags::shift};
    key.keyCode = appkit::KeyCode::a;
    key.characters = "a";
    backend::Event typed{.type = EventType::textInput, .windowID = nativeID(*other)};
    typed.characters = "A";
    backend::Event shiftKey{
        .type = EventType::keyDown, .windowID = id, .modifierFlags = backend::ModifierFlags::shift};
    shiftKey.keyCode = appkit::KeyCode::shift;
    sdl().deliver({down, drag, wheel, key, typed, shiftKey});

    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type(), appkit::EventType::leftMouseDown);
    EXPECT_EQ(seen[0].locationInWindow(), (ui::Point{10, 108})); // 228 points high with its title bar
    EXPECT_EQ(seen[0].clickCount(), 2);
    EXPECT_TRUE(seen[0].modifierFlags().contains(appkit::EventModifierFlags::shift()));
    EXPECT_EQ(seen[0].window(), window);
    EXPECT_EQ(seen[1].type(), appkit::EventType::leftMouseDragged);
    EXPECT_EQ(seen[1].locationInWindow(), (ui::Point{15, 103}));
    EXPECT_EQ(seen[2].type(), appkit::EventType::scrollWheel);
    EXPECT_EQ(seen[2].scrollingDeltaY(), -3);
    EXPECT_FALSE(seen[2].hasPreciseScrollingDeltas());
    EXPECT_EQ(seen[2].locationInWindow(), (ui::Point{50, 168}));
    // A key goes to the key window, with the text it typed and its unmodified characters.
    EXPECT_EQ(seen[3].type(), appkit::EventType::keyDown);
    EXPECT_EQ(seen[3].window(), window);
    EXPECT_EQ(seen[3].keyCode(), appkit::KeyCode::a);
    EXPECT_EQ(seen[3].characters(), "A");
    EXPECT_EQ(seen[3].charactersIgnoringModifiers(), "a");
    EXPECT_EQ(seen[4].type(), appkit::EventType::flagsChanged);
    EXPECT_EQ(seen[4].keyCode(), appkit::KeyCode::shift);
}

TEST_F(SdlWindowBackendTest, TheWindowSystemsMovesAndClosesReachTheModel) {
    auto window = twoColourWindow({20, 200, 300, 200});
    window->makeKeyAndOrderFront();
    pump(100ms);
    const uint32_t id = nativeID(*window);
    ASSERT_NE(id, 0u);
    backend::NativeWindow& native = *backend::SdlWindowBackend::presenterOf(*window)->native();
    const ui::Rect before = native.frame();

    // A move the window system made on its own (a window manager), and its notification: the
    // model follows.
    native.setFrame(before.offsetBy(40, 30));
    backend::Event moved{.type = backend::EventType::windowMoved, .windowID = id};
    moved.position = {before.minX() + 40, before.minY() + 30};
    sdl().deliver({moved});
    EXPECT_EQ(window->frame().origin, (ui::Point{60, 170}));
    // A notification of a frame the window no longer has changes nothing.
    moved.position = before.origin;
    sdl().deliver({moved});
    EXPECT_EQ(window->frame().origin, (ui::Point{60, 170}));

    // The late echo of a frame asked for earlier does not undo a newer one.
    window->setFrameOrigin({40, 300});
    window->setFrameOrigin({60, 320});
    backend::Event echo{.type = backend::EventType::windowMoved, .windowID = id};
    echo.position = backend::SdlWindowBackend::toNative({{40, 300}, window->frame().size}).origin;
    sdl().deliver({echo});
    EXPECT_EQ(window->frame().origin, (ui::Point{60, 320}));

    sdl().deliver({backend::Event{.type = backend::EventType::windowClose, .windowID = id}});
    EXPECT_TRUE(window->isClosed());
}

TEST_F(SdlWindowBackendTest, WorkPostedFromAnotherThreadEndsTheWaitForInput) {
    // Nothing is due and no input comes: the loop waits in the window system until woken.
    std::thread worker([] {
        std::this_thread::sleep_for(50ms);
        dispatch::DispatchQueue::main().async([] { dispatch::RunLoop::main().stop(); });
    });
    const auto start = std::chrono::steady_clock::now();
    dispatch::RunLoop::main().run();
    const auto waited = std::chrono::steady_clock::now() - start;
    worker.join();
    EXPECT_LT(waited, 5s);
}
