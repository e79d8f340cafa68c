// The window system's side of the window model: stacking order, and what a window manager does
// to the windows on its own, read back from the X server over a connection of the test's own.
#include "platform/backend/sdl/SdlWindowBackend.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/render/CairoRenderer.h"
#include "platform/backend/render/WindowOutline.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"

// Google Test before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <list>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;

namespace {

class SdlWindowManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        appkit::Application::shared().closeAllWindows();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        tokens_.clear();
        appkit::Application::shared().closeAllWindows();
        pump(20ms);
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
        stopWindowManager();
        if (display_)
            XCloseDisplay(display_);
    }

    /// Starts openbox on the test's display and waits until it manages windows; false when it
    /// is not installed or does not come up.
    bool startWindowManager() {
        char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
        if (posix_spawnp(&windowManager_, "openbox", nullptr, nullptr, argv, environ) != 0) {
            windowManager_ = 0;
            return false;
        }
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 200; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            const bool present =
                XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                   &type, &format, &count, &remaining, &data) == Success &&
                count == 1;
            if (data)
                XFree(data);
            if (present) {
                pump(500ms); // it names itself before it has finished starting
                return true;
            }
            pump(20ms);
        }
        return false;
    }
    void stopWindowManager() {
        if (windowManager_ <= 0)
            return;
        kill(windowManager_, SIGTERM);
        waitpid(windowManager_, nullptr, 0);
        windowManager_ = 0;
    }
    /// Runs `xdotool <arguments>` on the test's display; whether it succeeded.
    static bool xdotool(const std::string& arguments) {
        return std::system(("xdotool " + arguments).c_str()) == 0;
    }
    /// Pumps the run loop until `done` holds, for at most three seconds.
    template <class Condition> static bool until(Condition done) {
        for (int i = 0; i < 150 && !done(); ++i)
            pump(20ms);
        return done();
    }
    /// The names of the notifications in `names` that `object` posts from now on, in order.
    const std::vector<std::string>& record(const std::vector<std::string>& names,
                                           const appkit::Object* object) {
        std::vector<std::string>& into = logs_.emplace_back();
        for (const auto& name : names)
            tokens_.push_back(appkit::NotificationCenter::defaultCenter().addObserver(
                name, object, [&into](const appkit::Notification& n) { into.push_back(n.name); }));
        return into;
    }

    static void pump(std::chrono::milliseconds duration) { dispatch::RunLoop::main().runFor(duration); }
    static backend::SdlWindowBackend& sdl() {
        return dynamic_cast<backend::SdlWindowBackend&>(appkit::currentBackend());
    }

    static std::shared_ptr<appkit::Window> titledWindow(appkit::Rect frame) {
        auto window = std::make_shared<appkit::Window>(frame, appkit::WindowStyleMask::titled() |
                                                                  appkit::WindowStyleMask::closable() |
                                                                  appkit::WindowStyleMask::miniaturizable());
        window->setContentView(std::make_shared<appkit::HostingView>(ui::View(ui::Color(0, 0.5, 1))));
        return window;
    }

    /// The root window's children, bottom to top.
    std::vector<XID> stackingOrder() const {
        std::vector<XID> order;
        XID root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }
    /// Where `window` is in the stacking order (larger: nearer the top); -1 when absent.
    long stackIndex(std::uint64_t window) const {
        const auto order = stackingOrder();
        const auto found = std::find(order.begin(), order.end(), static_cast<XID>(window));
        return found == order.end() ? -1 : found - order.begin();
    }

    /// How many pixels the window shows otherwise than a whole raster of its drawing at the
    /// model's size (all of them when the sizes differ).
    static int pixelsUnlikeItsDrawing(const appkit::Window& window, const backend::NativeWindow& native) {
        const backend::RasterImage shown = native.capture();
        ui::RGBA background = window.backgroundColor();
        background.alpha = 1;
        backend::RasterImage drawn = backend::CairoRenderer::render(
            window.drawingWithOverlays(), window.frame().size, native.scale(), background);
        backend::drawEdgeShadow(drawn, backend::OutlineMask::full(drawn.width(), drawn.height()),
                                native.scale());
        if (shown.width() != drawn.width() || shown.height() != drawn.height())
            return std::max(shown.width() * shown.height(), 1);
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += (shown.pixel(x, y) | 0xff000000u) != (drawn.pixel(x, y) | 0xff000000u);
        return differing;
    }

    Display* display_ = nullptr;
    pid_t windowManager_ = 0;
    std::list<std::vector<std::string>> logs_;
    std::vector<appkit::ObserverToken> tokens_;
};

} // namespace

TEST_F(SdlWindowManagerTest, OrderingBackLowersTheNativeWindowBelowTheOthers) {
    auto back = titledWindow({20, 200, 300, 200});
    auto front = titledWindow({60, 240, 300, 200});
    back->orderFront();
    front->makeKeyAndOrderFront();
    pump(100ms);
    const auto backID = sdl().nativeWindowIdentifier(*back), frontID = sdl().nativeWindowIdentifier(*front);
    ASSERT_TRUE(backID && frontID);
    ASSERT_GT(stackIndex(*frontID), stackIndex(*backID));

    front->orderBack();
    pump(100ms);
    EXPECT_GE(stackIndex(*frontID), 0);
    EXPECT_LT(stackIndex(*frontID), stackIndex(*backID)) << "the window went behind the other";

    front->orderFront(); // and forward again is a raise
    pump(100ms);
    EXPECT_GT(stackIndex(*frontID), stackIndex(*backID));
}

TEST_F(SdlWindowManagerTest, AMinimizeByTheWindowManagerReachesTheModelAndTheWindowComesBack) {
    ASSERT_TRUE(startWindowManager()) << "openbox did not start (scripts/setup.sh installs it)";
    auto window = titledWindow({40, 300, 300, 200});
    window->makeKeyAndOrderFront();
    pump(300ms);
    const auto id = sdl().nativeWindowIdentifier(*window);
    ASSERT_TRUE(id);
    const auto& notes =
        record({appkit::Window::willMiniaturizeNotification, appkit::Window::didMiniaturizeNotification,
                appkit::Window::didDeminiaturizeNotification},
               window.get());

    ASSERT_TRUE(xdotool("windowminimize " + std::to_string(*id)));
    ASSERT_TRUE(until([&] { return window->isMiniaturized(); })) << "the window manager iconified it";
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_EQ(notes, (std::vector<std::string>{appkit::Window::willMiniaturizeNotification,
                                               appkit::Window::didMiniaturizeNotification}));

    ASSERT_TRUE(xdotool("windowactivate " + std::to_string(*id)));
    ASSERT_TRUE(until([&] { return !window->isMiniaturized(); })) << "the window manager brought it back";
    EXPECT_EQ(notes.back(), appkit::Window::didDeminiaturizeNotification);
    EXPECT_TRUE(until([&] { return window->isKeyWindow(); }));
}

TEST_F(SdlWindowManagerTest, FocusMovingBetweenOurWindowsMovesTheKeyWindow) {
    ASSERT_TRUE(startWindowManager()) << "openbox did not start (scripts/setup.sh installs it)";
    auto first = titledWindow({40, 300, 300, 200});
    auto second = titledWindow({400, 300, 300, 200});
    first->orderFront();
    second->makeKeyAndOrderFront();
    pump(300ms);
    const auto firstID = sdl().nativeWindowIdentifier(*first),
               secondID = sdl().nativeWindowIdentifier(*second);
    ASSERT_TRUE(firstID && secondID);
    ASSERT_TRUE(xdotool("windowactivate --sync " + std::to_string(*secondID)));
    ASSERT_TRUE(until([&] { return second->isKeyWindow(); }));
    const auto& firstNotes = record(
        {appkit::Window::didBecomeKeyNotification, appkit::Window::didResignKeyNotification}, first.get());
    const auto& secondNotes = record(
        {appkit::Window::didBecomeKeyNotification, appkit::Window::didResignKeyNotification}, second.get());

    // The user clicks the other window's frame: the window manager gives it the focus.
    ASSERT_TRUE(xdotool("windowactivate --sync " + std::to_string(*firstID)));
    ASSERT_TRUE(until([&] { return first->isKeyWindow(); }));
    EXPECT_EQ(firstNotes, std::vector<std::string>{appkit::Window::didBecomeKeyNotification});
    EXPECT_EQ(secondNotes, std::vector<std::string>{appkit::Window::didResignKeyNotification});
    EXPECT_TRUE(appkit::Application::shared().isActive());
}

TEST_F(SdlWindowManagerTest, AScreenAddedOrRemovedRefreshesTheScreensAndTellsTheApplication) {
    const std::vector<appkit::Screen> real = appkit::Screen::screens();
    appkit::Screen::setScreens({appkit::Screen{{0, 0, 800, 600}, {0, 0, 800, 600}, 1, "Gone"}});
    const auto& notes =
        record({appkit::Application::didChangeScreenParametersNotification}, &appkit::Application::shared());
    SDL_Event event{};
    event.type = SDL_DISPLAYEVENT;
    event.display.event = SDL_DISPLAYEVENT_DISCONNECTED;
    event.display.display = 1;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    ASSERT_TRUE(until([&] { return !notes.empty(); }));
    EXPECT_EQ(notes, std::vector<std::string>{appkit::Application::didChangeScreenParametersNotification});
    EXPECT_EQ(appkit::Screen::screens(), real) << "the screens the window system has now";
}

namespace {

/// A frame another client asks for, in points from the screen's top left; a resize alone keeps
/// the window where it is.
struct FrameRequest {
    std::optional<ui::Point> topLeft;
    ui::Size size;
};

struct QuickResizes {
    const char* name;
    bool windowManager; // openbox keeps the window on the screen, moving it as it grows
    /// Whether the application reads the notifications between the requests (as it does when a
    /// script runs xdotool once for each), or finds them all waiting at once.
    bool readBetween;
    std::vector<FrameRequest> requests;
};

} // namespace

TEST_F(SdlWindowManagerTest, QuickResizesByAnotherClientEndWithTheWindowDrawnAtItsLastFrame) {
    // Another client (xdotool, a window manager) resizes and moves the window several times
    // before the application reads the first notification, as a user's script does. Whatever
    // order the notifications come in, the window system keeps the last frame asked for, the
    // model takes it, the window shows its drawing at that size (not an older one stretched),
    // and the pointer lands where the drawing shows it.
    const std::vector<FrameRequest> growShrinkGrow{{{}, {500, 300}}, {{}, {350, 240}}, {{}, {500, 300}}};
    const std::vector<FrameRequest> shrinkGrowShrink{{{}, {260, 180}}, {{}, {420, 260}}, {{}, {260, 180}}};
    const std::vector<FrameRequest> movingToo{
        {{{40, 150}}, {500, 300}}, {{{90, 120}}, {350, 240}}, {{{40, 150}}, {500, 300}}};
    const std::vector<FrameRequest> backWhereItWas{{{{60, 200}}, {400, 250}}, {{{20, 300}}, {300, 200}}};
    const std::vector<QuickResizes> cases{
        {"grown, shrunk and grown back", false, true, growShrinkGrow},
        {"the same, read all at once", false, false, growShrinkGrow},
        {"shrunk, grown and shrunk back", false, true, shrinkGrowShrink},
        {"moved as it is resized", false, true, movingToo},
        {"moved as it is resized, read all at once", false, false, movingToo},
        {"moved and resized, then back where it was", false, true, backWhereItWas},
        {"under a window manager", true, true, growShrinkGrow},
        {"moved under a window manager", true, true, movingToo},
        {"moved under a window manager, read all at once", true, false, movingToo},
    };
    const double s = backend::displayScale();
    std::vector<appkit::Event> moves;
    const appkit::EventMonitor monitor = appkit::EventMonitors::addLocalMonitorForEvents(
        appkit::EventTypeMask::mouseMoved(), [&](const appkit::Event& e) -> std::optional<appkit::Event> {
            moves.push_back(e);
            return e;
        });
    for (const QuickResizes& c : cases) {
        SCOPED_TRACE(c.name);
        XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, 1500, 900); // away from the window
        if (c.windowManager && windowManager_ <= 0) {
            ASSERT_TRUE(startWindowManager()) << "openbox did not start (scripts/setup.sh installs it)";
        }
        // Red, with a blue band along the right edge as wide at every size.
        auto window = std::make_shared<appkit::Window>(appkit::Rect{20, 500, 300, 200},
                                                       appkit::WindowStyleMask::titled() |
                                                           appkit::WindowStyleMask::resizable());
        window->setContentView(std::make_shared<appkit::HostingView>(
            ui::HStack({.spacing = 0}, {ui::Rectangle().fill(ui::Color(1, 0, 0)),
                                        ui::Rectangle().fill(ui::Color(0, 0, 1)).frame(40, std::nullopt)})));
        window->makeKeyAndOrderFront();
        pump(300ms);
        auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
        ASSERT_TRUE(presenter && presenter->native());
        const auto xWindow = presenter->native()->x11WindowID();
        ASSERT_TRUE(xWindow);

        ui::Rect last = presenter->native()->frame();
        for (int round = 0; round < 2; ++round)
            for (const FrameRequest& request : c.requests) {
                if (c.readBetween)
                    pump(30ms);
                last.size = request.size;
                const auto width = unsigned(request.size.width * s),
                           height = unsigned(request.size.height * s);
                if (request.topLeft) {
                    last.origin = *request.topLeft;
                    XMoveResizeWindow(display_, *xWindow, int(request.topLeft->x * s),
                                      int(request.topLeft->y * s), width, height);
                } else {
                    XResizeWindow(display_, *xWindow, width, height);
                }
                XFlush(display_);
            }
        XSync(display_, False);
        const ui::Rect expected = backend::SdlWindowBackend::fromNative(last);
        until([&] { return window->frame() == expected; });
        pump(200ms); // the drawing at the last size, and any late notification
        EXPECT_EQ(window->frame(), expected);
        EXPECT_EQ(presenter->native()->frame(), last) << "the last frame asked for was undone";
        EXPECT_EQ(pixelsUnlikeItsDrawing(*window, *presenter->native()), 0);
        const backend::RasterImage shown = presenter->native()->capture();
        // The band along the right edge is 40 points wide, the rest of the content red.
        const int bottom = int((last.height() - 10) * s);
        EXPECT_EQ(shown.pixel(int((last.width() - 20) * s), bottom) | 0xff000000u, 0xff0000ffu);
        EXPECT_EQ(shown.pixel(int((last.width() - 60) * s), bottom) | 0xff000000u, 0xffff0000u);

        // The pointer 20 points in from the window's bottom-right corner, where it is drawn.
        moves.clear();
        XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, int((last.maxX() - 20) * s),
                     int((last.maxY() - 20) * s));
        XFlush(display_);
        EXPECT_TRUE(until([&] { return !moves.empty(); }));
        for (const appkit::Event& e : moves)
            EXPECT_EQ(e.locationInWindow(), (ui::Point{last.width() - 20, 20}));
        window->close();
        pump(50ms);
    }
    appkit::EventMonitors::removeMonitor(monitor);
}
