// Windows with clear backgrounds, shadows and alpha values on a real X server (Xvfb, which runs
// no compositor), read back from the server itself.
#include "platform/backend/sdl/SdlWindowBackend.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/VisualEffectView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/render/CairoRenderer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"
#include "tests/support/SamePixels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <SDL.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

using namespace std::chrono_literals;

namespace {

struct Rgb {
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

class SdlWindowTransparencyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        appkit::Application::shared().closeAllWindows();
    }
    void TearDown() override {
        appkit::Application::shared().closeAllWindows();
        pump(20ms);
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
        if (display_)
            XCloseDisplay(display_);
    }

    static void pump(std::chrono::milliseconds duration) { dispatch::RunLoop::main().runFor(duration); }

    /// A borderless window showing `content`; clear around it unless `opaque`.
    static std::shared_ptr<appkit::Window> windowShowing(ui::View content, appkit::Rect frame, bool opaque) {
        auto window = std::make_shared<appkit::Window>(frame, appkit::WindowStyleMask::borderless());
        if (!opaque) {
            window->setOpaque(false);
            window->setBackgroundColor(ui::RGBA{0, 0, 0, 0});
        }
        window->setContentView(std::make_shared<appkit::HostingView>(std::move(content)));
        return window;
    }

    static std::shared_ptr<appkit::Window> roundedWindow(appkit::Rect frame, ui::Color fill,
                                                         bool opaque = false) {
        return windowShowing(ui::RoundedRectangle(24).fill(fill), frame, opaque);
    }

    static ::Window xWindow(const appkit::Window& window) {
        const auto id = appkit::currentBackend().nativeWindowIdentifier(window);
        return id ? static_cast<::Window>(*id) : 0;
    }

    static double scale() { return backend::displayScale(); }

    /// Whether the window's bounding shape covers the pixel (x, y) of the window.
    bool shapeCovers(::Window window, int x, int y) const {
        int count = 0, ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(display_, window, ShapeBounding, &count, &ordering);
        bool covered = false;
        for (int i = 0; i < count; ++i) {
            const XRectangle& r = rectangles[i];
            covered = covered || (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height);
        }
        if (rectangles)
            XFree(rectangles);
        return covered;
    }

    bool isShaped(::Window window) const {
        Bool bounding = False, clip = False;
        int x = 0, y = 0, cx = 0, cy = 0;
        unsigned w = 0, h = 0, cw = 0, ch = 0;
        XShapeQueryExtents(display_, window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch);
        return bounding;
    }

    /// What the screen shows at the model's point (x, y) in `window` (y upwards, in points).
    Rgb screenPixel(const appkit::Window& window, double x, double y) const {
        const ui::Rect native = backend::SdlWindowBackend::toNative(window.frame());
        const int px = static_cast<int>((native.minX() + x) * scale());
        const int py = static_cast<int>((native.minY() + window.frame().height() - y) * scale());
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {-1, -1, -1};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff)};
    }

    /// Whether the window's input shape takes the pointer at pixel (x, y).
    bool isInputAt(::Window window, int x, int y) const {
        int count = 0, ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(display_, window, ShapeInput, &count, &ordering);
        bool inside = false;
        for (int i = 0; i < count; ++i) {
            const XRectangle& r = rectangles[i];
            inside = inside || (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height);
        }
        if (rectangles)
            XFree(rectangles);
        return inside;
    }

    /// The alpha of the pixel (x, y) of a window with an alpha channel, read from the window.
    int windowAlpha(::Window window, int x, int y) const {
        XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return -1;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return static_cast<int>((p >> 24) & 0xff);
    }

    /// The pixels of `window` as the server holds them, made opaque.
    backend::RasterImage windowImage(::Window window, int width, int height) const {
        backend::RasterImage pixels(width, height);
        XImage* image =
            XGetImage(display_, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < height; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(pixels.mutableData() + std::ptrdiff_t(y) * pixels.stride());
            for (int x = 0; x < width; ++x)
                row[x] = uint32_t(XGetPixel(image, x, y)) | 0xff000000u;
        }
        XDestroyImage(image);
        pixels.markDirty();
        return pixels;
    }

    int depthOf(::Window window) const {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, window, &attributes) ? attributes.depth : 0;
    }

    Display* display_ = nullptr;
};

TEST_F(SdlWindowTransparencyTest, AClearWindowIsCutToItsOutlineAndFollowsItsContent) {
    auto window = roundedWindow({40, 300, 200, 120}, ui::Color(0, 0, 1));
    window->makeKeyAndOrderFront();
    pump(200ms);
    const ::Window x = xWindow(*window);
    ASSERT_NE(x, 0u);
    const int s = static_cast<int>(scale());
    EXPECT_TRUE(isShaped(x));
    EXPECT_FALSE(shapeCovers(x, 1 * s, 1 * s)) << "the top left corner is cut";
    EXPECT_FALSE(shapeCovers(x, 198 * s, 118 * s)) << "the bottom right corner is cut";
    EXPECT_TRUE(shapeCovers(x, 100 * s, 60 * s)) << "the middle stays";
    EXPECT_TRUE(shapeCovers(x, 100 * s, 1 * s)) << "the straight top edge stays";

    // New content with rounder corners: the shape follows with the next frame.
    EXPECT_TRUE(shapeCovers(x, 20 * s, 10 * s));
    window->setContentView(
        std::make_shared<appkit::HostingView>(ui::RoundedRectangle(60).fill(ui::Color(0, 0, 1))));
    pump(200ms);
    EXPECT_FALSE(shapeCovers(x, 20 * s, 10 * s));
    EXPECT_TRUE(shapeCovers(x, 100 * s, 60 * s));

    // An opaque window keeps its rectangle.
    auto opaque = roundedWindow({300, 300, 200, 120}, ui::Color(0, 0, 1), true);
    opaque->orderFront();
    pump(200ms);
    EXPECT_FALSE(isShaped(xWindow(*opaque)));
}

TEST_F(SdlWindowTransparencyTest, AShadowedWindowHasADarkerEdgeInsideItsOutline) {
    const ui::Color grey(0.8, 0.8, 0.8);
    auto shadowed = roundedWindow({40, 300, 200, 120}, grey);
    auto plain = roundedWindow({300, 300, 200, 120}, grey);
    plain->setHasShadow(false);
    shadowed->orderFront();
    plain->orderFront();
    pump(200ms);
    const Rgb fill{204, 204, 204};
    const double edge = 0.5 / scale(); // the outermost pixel, halfway along the left side
    for (const auto& window : {shadowed, plain})
        EXPECT_EQ(screenPixel(*window, 100, 60), fill) << "the middle shows the content as it is";
    EXPECT_EQ(screenPixel(*plain, edge, 60), fill);
    const Rgb shadowEdge = screenPixel(*shadowed, edge, 60);
    EXPECT_LT(shadowEdge.red, fill.red - 30) << shadowEdge;
    EXPECT_LT(screenPixel(*shadowed, 100, 120 - edge).red, fill.red - 30) << "the top edge too";

    // Without its shadow the window loses the edge with its next frame.
    shadowed->setHasShadow(false);
    pump(200ms);
    EXPECT_EQ(screenPixel(*shadowed, edge, 60), fill);
}

TEST_F(SdlWindowTransparencyTest, AWindowAtAPartialAlphaIsBlendedOverWhatIsBehindIt) {
    auto below = windowShowing(ui::Rectangle().fill(ui::Color(1, 0, 0)), {40, 60, 300, 300}, true);
    below->setHasShadow(false);
    below->orderFront();
    pump(200ms);
    ASSERT_EQ(screenPixel(*below, 150, 150), (Rgb{255, 0, 0}));

    auto faded = windowShowing(ui::Rectangle().fill(ui::Color(0, 0, 1)), {90, 110, 200, 200}, true);
    faded->setHasShadow(false);
    faded->setAlphaValue(0.3);
    faded->orderFront();
    pump(200ms);
    const Rgb seen = screenPixel(*faded, 100, 100);
    EXPECT_NEAR(seen.red, 0.7 * 255, 3) << seen;
    EXPECT_NEAR(seen.blue, 0.3 * 255, 3) << seen;

    // The fade goes on to full alpha.
    faded->setAlphaValue(1);
    pump(200ms);
    EXPECT_EQ(screenPixel(*faded, 100, 100), (Rgb{0, 0, 255}));

    // Faded again while on screen, nothing is known of what is behind: it stays fully drawn.
    faded->setAlphaValue(0.3);
    pump(200ms);
    EXPECT_EQ(screenPixel(*faded, 100, 100), (Rgb{0, 0, 255}));
}

/// Black and white stripes `width` points wide across a 200 by 100 point view, with a red block
/// under the right half when `marked`.
ui::View stripes(double width, bool marked) {
    ui::ViewList bars;
    for (int i = 0; i < int(200 / width); ++i)
        bars.push_back(ui::Rectangle().fill(i % 2 ? ui::Color::white() : ui::Color::black()));
    ui::View striped = ui::HStack({.spacing = 0}, bars);
    if (!marked)
        return striped;
    return ui::ZStack({striped, ui::Rectangle().fill(ui::Color(1, 0, 0)).frame(80, 100).offset(50, 0)});
}

/// How much the brightest and darkest pixels of a row of the window differ, between x0 and x1
/// points, 0 to 255.
int contrastAlong(const std::function<Rgb(double, double)>& pixel, double y, double x0, double x1) {
    int low = 255, high = 0;
    for (double x = x0; x < x1; x += 0.5) {
        const Rgb c = pixel(x, y);
        const int level = (c.red + c.green + c.blue) / 3;
        low = std::min(low, level);
        high = std::max(high, level);
    }
    return high - low;
}

TEST_F(SdlWindowTransparencyTest, AMaterialBlursWhatItsWindowDrewBeneathItAndFollowsItsChanges) {
    for (const auto mode : {appkit::VisualEffectView::BlendingMode::withinWindow,
                            appkit::VisualEffectView::BlendingMode::behindWindow}) {
        SCOPED_TRACE(mode == appkit::VisualEffectView::BlendingMode::withinWindow ? "within" : "behind");
        auto window = std::make_shared<appkit::Window>(appkit::Rect{60, 300, 200, 100},
                                                       appkit::WindowStyleMask::borderless());
        window->setHasShadow(false);
        auto container = std::make_shared<appkit::PlatformView>(appkit::Rect{0, 0, 200, 100});
        auto content = std::make_shared<appkit::HostingView>(stripes(4, false));
        content->setFrame({0, 0, 200, 100});
        auto material = std::make_shared<appkit::VisualEffectView>(appkit::Rect{100, 0, 100, 100});
        material->setMaterial(appkit::VisualEffectView::Material::menu);
        material->setBlendingMode(mode);
        material->setState(appkit::VisualEffectView::State::active);
        container->addSubview(content);
        container->addSubview(material);
        window->setContentView(container);
        window->makeKeyAndOrderFront();
        pump(300ms);
        const auto onScreen = [&](double x, double y) { return screenPixel(*window, x, y); };
        // Beside the material the stripes are sharp; under it (away from its edge, where the
        // blur meets the sharp half) they are one even grey.
        EXPECT_GT(contrastAlong(onScreen, 50, 10, 90), 200);
        EXPECT_LT(contrastAlong(onScreen, 50, 140, 190), 12);

        // New content beneath the material only: the window's pixels, drawn again where they
        // changed, are those of a whole new drawing.
        content->setRootView(stripes(4, true));
        pump(300ms);
        const ui::Size size = window->frame().size;
        const backend::RasterImage whole = backend::CairoRenderer::render(window->drawingWithOverlays(), size,
                                                                          scale(), ui::RGBA{1, 1, 1, 1});
        const backend::RasterImage shown = windowImage(xWindow(*window), whole.width(), whole.height());
        EXPECT_TRUE(testsupport::samePixels(shown, whole));
        EXPECT_GT(onScreen(150, 50).red, onScreen(150, 50).blue + 15) << "the red block shows, blurred";
        window->close();
        pump(100ms);
    }
}

/// A real compositing manager (xcompmgr) on the test's display while it lives. It owns the
/// compositor's selection once it runs, which is what tells clients to choose visuals with alpha.
class Compositor {
  public:
    explicit Compositor(Display* display) : display_(display) {
        const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
        selection_ = XInternAtom(display, name.c_str(), False);
        char program[] = "xcompmgr";
        char* arguments[] = {program, nullptr};
        if (posix_spawnp(&pid_, program, nullptr, nullptr, arguments, environ) != 0)
            pid_ = 0;
        for (int i = 0; i < 100 && pid_ && !owns(); ++i)
            std::this_thread::sleep_for(50ms);
    }
    ~Compositor() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool owns() const { return XGetSelectionOwner(display_, selection_) != None; }

  private:
    Display* display_;
    Atom selection_ = 0;
    pid_t pid_ = 0;
};

TEST_F(SdlWindowTransparencyTest, UnderACompositorAClearWindowGetsAnAlphaChannelAndAShadowMargin) {
    Compositor compositor(display_);
    ASSERT_TRUE(compositor.owns()) << "xcompmgr did not start (scripts/setup.sh installs it)";
    auto clear = roundedWindow({40, 300, 200, 120}, ui::Color(0, 0, 1));
    auto plain = roundedWindow({300, 300, 200, 120}, ui::Color(0, 0, 1));
    plain->setHasShadow(false);
    auto opaque = roundedWindow({40, 20, 200, 120}, ui::Color(0, 0, 1), true);
    for (const auto& window : {clear, plain, opaque})
        window->orderFront();
    pump(200ms);
    EXPECT_EQ(depthOf(xWindow(*clear)), 32);
    EXPECT_NE(depthOf(xWindow(*opaque)), 32);
    EXPECT_FALSE(isShaped(xWindow(*clear))) << "the compositor shows the alpha";

    // The native window is larger than the content by the margin on every side, the model's
    // frame stays the content's, and only the content takes the pointer.
    auto* presenter = backend::SdlWindowBackend::presenterOf(*clear);
    ASSERT_TRUE(presenter && presenter->native());
    const double margin = presenter->native()->shadowMargin();
    EXPECT_GT(margin, 0);
    EXPECT_EQ(presenter->native()->frame(), backend::SdlWindowBackend::toNative(clear->frame()));
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display_, xWindow(*clear), &root, &x, &y, &width, &height, &border, &depth);
    const int m = static_cast<int>(margin * scale());
    EXPECT_EQ(width, static_cast<unsigned>(200 * scale()) + 2 * m);
    EXPECT_EQ(height, static_cast<unsigned>(120 * scale()) + 2 * m);
    EXPECT_FALSE(isInputAt(xWindow(*clear), m / 2, m / 2));
    EXPECT_TRUE(isInputAt(xWindow(*clear), m + 10, m + 10));

    // The shadow shows in the margin below the content, and not where it reaches no further.
    const int below = m + static_cast<int>(120 * scale()) + m / 3,
              middle = m + static_cast<int>(100 * scale());
    EXPECT_GT(windowAlpha(xWindow(*clear), middle, below), 20);
    EXPECT_EQ(windowAlpha(xWindow(*clear), 0, 0), 0);
    EXPECT_EQ(windowAlpha(xWindow(*plain), middle, below), 0) << "no shadow asked for";
    EXPECT_EQ(windowAlpha(xWindow(*clear), middle, m + 10), 255) << "the content itself";

    // The pointer's place in the native window is taken as its place in the content.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = presenter->native()->id();
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    press.button.x = m + static_cast<int>(30 * scale());
    press.button.y = m + static_cast<int>(20 * scale());
    std::optional<appkit::Point> pressedAt;
    auto monitor = appkit::EventMonitors::addLocalMonitorForEvents(
        appkit::EventTypeMask::leftMouseDown(), [&](const appkit::Event& e) -> std::optional<appkit::Event> {
            pressedAt = e.locationInWindow();
            return std::nullopt;
        });
    SDL_PushEvent(&press);
    pump(100ms);
    appkit::EventMonitors::removeMonitor(monitor);
    ASSERT_TRUE(pressedAt);
    EXPECT_EQ(*pressedAt, (appkit::Point{30, 100}));
}

TEST_F(SdlWindowTransparencyTest, AChildWindowStaysInFrontWhenItsParentChangesSize) {
    // SDL raises a window whose size or size limits change; without a window manager that would
    // cover the popovers, menus and panels the model has in front of it.
    auto parent = roundedWindow({20, 200, 300, 200}, ui::Color(1, 0, 0), true);
    parent->makeKeyAndOrderFront();
    auto child = roundedWindow({60, 240, 100, 60}, ui::Color(0, 0, 1));
    parent->addChildWindow(child, appkit::WindowOrderingMode::above);
    pump(100ms);
    parent->setMinSize({200, 150});
    parent->setFrame({20, 200, 320, 220}, true);
    pump(100ms);

    Display* display = display_;
    ::Window root = 0, above = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &above, &children, &count); // back to front
    const auto position = [&](const appkit::Window& window) {
        const auto id = appkit::currentBackend().nativeWindowIdentifier(window);
        for (unsigned i = 0; id && i < count; ++i)
            if (children[i] == static_cast<::Window>(*id))
                return static_cast<int>(i);
        return -1;
    };
    const int parentPosition = position(*parent), childPosition = position(*child);
    if (children)
        XFree(children);
    ASSERT_GE(parentPosition, 0);
    EXPECT_GT(childPosition, parentPosition);
}

} // namespace
