/*
 * Tests the SDL backend's translation of SDL input into the platform's key codes, modifier flags,
 * characters and events, along with its screenshot path, desktop scale, compose cache folder and
 * session bus settings, each as a function of its inputs or of the environment. The SdlWindow
 * tests open real windows on an X display and check what the screen shows after presenting,
 * covering, shrinking, resizing and exposing them. They read pixels back through the backend or
 * through a second X connection that acts as another client. They skip when there is no display or
 * no video.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/render/Screenshot.h"
#include "platform/backend/x11/X11Transparency.h"
#include "tests/support/TemporaryFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <unistd.h>

#include <X11/Xlib.h> // last: its macros would clash with the names above
#include <X11/Xutil.h>

using namespace backend;

TEST(SdlKeyMapping, MapsKeysToThePlatformsVirtualKeyCodes) {
    struct Case {
        SDL_Scancode scancode;
        uint16_t expected;
    };
    for (const Case c : {
             Case{SDL_SCANCODE_RETURN, 36},    Case{SDL_SCANCODE_TAB, 48},       Case{SDL_SCANCODE_SPACE, 49},
             Case{SDL_SCANCODE_BACKSPACE, 51}, Case{SDL_SCANCODE_ESCAPE, 53},    Case{SDL_SCANCODE_LEFT, 123},
             Case{SDL_SCANCODE_RIGHT, 124},    Case{SDL_SCANCODE_DOWN, 125},     Case{SDL_SCANCODE_UP, 126},
             Case{SDL_SCANCODE_A, 0},          Case{SDL_SCANCODE_S, 1},          Case{SDL_SCANCODE_Z, 6},
             Case{SDL_SCANCODE_C, 8},          Case{SDL_SCANCODE_V, 9},          Case{SDL_SCANCODE_Q, 12},
             Case{SDL_SCANCODE_W, 13},         Case{SDL_SCANCODE_N, 45},         Case{SDL_SCANCODE_1, 18},
             Case{SDL_SCANCODE_5, 23},         Case{SDL_SCANCODE_0, 29},         Case{SDL_SCANCODE_COMMA, 43},
             Case{SDL_SCANCODE_DELETE, 117},   Case{SDL_SCANCODE_HOME, 115},     Case{SDL_SCANCODE_END, 119},
             Case{SDL_SCANCODE_PAGEUP, 116},   Case{SDL_SCANCODE_PAGEDOWN, 121}, Case{SDL_SCANCODE_F1, 122},
             Case{SDL_SCANCODE_F12, 111},      Case{SDL_SCANCODE_KP_ENTER, 76},  Case{SDL_SCANCODE_KP_0, 82},
             Case{SDL_SCANCODE_LCTRL, 55},     Case{SDL_SCANCODE_LSHIFT, 56},    Case{SDL_SCANCODE_LALT, 58},
         }) {
        // The scancode's name in the message shows which key failed.
        EXPECT_EQ(macKeyCode(c.scancode), c.expected) << SDL_GetScancodeName(c.scancode);
    }
    // Unknown scancodes and keys outside the table give no code, which differs from 0, the code A
    // maps to.
    EXPECT_EQ(macKeyCode(SDL_SCANCODE_UNKNOWN), std::nullopt);
    EXPECT_EQ(macKeyCode(SDL_SCANCODE_AUDIOPLAY), std::nullopt);

    // Every letter and digit has a code of its own.
    std::set<uint16_t> codes;
    // In SDL's scancode order A to Z run contiguously, then 1 to 9 and 0, so this range is the 36
    // letters and digits; the set's size of 36 proves no two share a code.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s) {
        ASSERT_TRUE(macKeyCode(s)) << s;
        codes.insert(*macKeyCode(s));
    }
    EXPECT_EQ(codes.size(), 36u);
}

TEST(SdlKeyMapping, MapsModifiersWithCtrlAsCommand) {
    struct Case {
        unsigned mod;
        uint64_t expected;
    };
    for (const Case c : {
             Case{KMOD_NONE, 0},
             Case{KMOD_LCTRL, ModifierFlags::command},
             Case{KMOD_RCTRL, ModifierFlags::command},
             Case{KMOD_LSHIFT | KMOD_RSHIFT, ModifierFlags::shift},
             Case{KMOD_LALT, ModifierFlags::option},
             Case{KMOD_LGUI, ModifierFlags::control},
             Case{KMOD_CAPS, ModifierFlags::capsLock},
             Case{KMOD_NUM, 0},
             Case{KMOD_LCTRL | KMOD_LSHIFT | KMOD_RALT,
                  ModifierFlags::command | ModifierFlags::shift | ModifierFlags::option},
         }) {
        EXPECT_EQ(macModifierFlags(c.mod), c.expected) << c.mod;
    }
    // Pins the flag values to their bit positions.
    EXPECT_EQ(ModifierFlags::command, 1u << 20);
    EXPECT_EQ(ModifierFlags::shift, 1u << 17);
    EXPECT_EQ(ModifierFlags::option, 1u << 19);
}

TEST(SdlKeyMapping, GivesTheCharactersOfKeys) {
    EXPECT_EQ(keyCharacters('a'), "a");
    EXPECT_EQ(keyCharacters('1'), "1");
    // A key symbol above 127 comes out as its UTF-8 encoding.
    EXPECT_EQ(keyCharacters(0xE9), "\u00e9");
    EXPECT_EQ(keyCharacters(SDLK_RETURN), "\r");
    EXPECT_EQ(keyCharacters(SDLK_ESCAPE), "\x1b");
    EXPECT_EQ(keyCharacters(SDLK_BACKSPACE), "\x7f");
    // Arrow, function and delete keys give characters from the private use range; a modifier key
    // alone gives an empty string.
    EXPECT_EQ(keyCharacters(SDLK_UP), "\uf700");
    EXPECT_EQ(keyCharacters(SDLK_RIGHT), "\uf703");
    EXPECT_EQ(keyCharacters(SDLK_F1), "\uf704");
    EXPECT_EQ(keyCharacters(SDLK_DELETE), "\uf728");
    EXPECT_EQ(keyCharacters(SDLK_LCTRL), "");
}

TEST(SdlEvents, TranslatesPointerKeyWheelAndWindowEvents) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = 7;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.clicks = 2;
    down.button.x = 100;
    down.button.y = 40;
    down.button.timestamp = 1500;
    // At scale 2 the pixel position 100,40 becomes 50,20 in points, and the 1500 ms timestamp
    // becomes 1.5 seconds.
    const auto pointer = translateEvent(down, 2);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->type, EventType::pointerDown);
    EXPECT_EQ(pointer->windowID, 7u);
    EXPECT_EQ(pointer->location, (ui::Point{50, 20}));
    EXPECT_EQ(pointer->button, PointerButton::left);
    EXPECT_EQ(pointer->clickCount, 2);
    EXPECT_DOUBLE_EQ(pointer->timestamp, 1.5);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_C;
    key.key.keysym.sym = 'c';
    key.key.keysym.mod = KMOD_LCTRL;
    // A nonzero repeat count makes the event a repeat.
    key.key.repeat = 1;
    const auto copy = translateEvent(key, 1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->type, EventType::keyDown);
    EXPECT_EQ(copy->keyCode, 8);
    // Left control comes out as command, as macModifierFlags maps it.
    EXPECT_EQ(copy->modifierFlags, ModifierFlags::command);
    EXPECT_EQ(copy->characters, "c");
    EXPECT_TRUE(copy->isRepeat);

    key.type = SDL_KEYUP;
    key.key.keysym.scancode = SDL_SCANCODE_KP_5;
    key.key.keysym.sym = SDLK_KP_5;
    key.key.keysym.mod = KMOD_NONE;
    const auto keypad = translateEvent(key, 1);
    ASSERT_TRUE(keypad);
    EXPECT_EQ(keypad->type, EventType::keyUp);
    EXPECT_EQ(keypad->keyCode, 87);
    // A keypad key sets numericPad even though no modifier is held.
    EXPECT_EQ(keypad->modifierFlags, ModifierFlags::numericPad);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // preciseX of 1 comes out negated while preciseY of 2 keeps its sign; flipping the direction
    // below negates only Y.
    wheel.wheel.preciseX = 1;
    wheel.wheel.preciseY = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 10;
    const auto scroll = translateEvent(wheel, 1);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->deltaY, 2);  // wheel away from the user: toward the top
    EXPECT_EQ(scroll->deltaX, -1); // to the right: away from the leading edge
    EXPECT_EQ(scroll->location, (ui::Point{30, 10}));
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(translateEvent(wheel, 1)->deltaY, -2);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\u00e9");
    // Text input passes its UTF-8 bytes through as the characters.
    EXPECT_EQ(translateEvent(text, 1)->characters, "\u00e9");

    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1300;
    resized.window.data2 = 1000;
    // Window sizes are divided by the scale like pointer positions: 1300 by 1000 pixels at 2 are
    // 650 by 500 points.
    const auto size = translateEvent(resized, 2);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->type, EventType::windowResized);
    EXPECT_EQ(size->size, (ui::Size{650, 500}));

    resized.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(translateEvent(resized, 1)->type, EventType::windowClose);

    SDL_Event other{};
    other.type = SDL_JOYAXISMOTION;
    // An event with no translation gives an empty result.
    EXPECT_FALSE(translateEvent(other, 1));
}

TEST(Screenshot, NamesOneFilePerWindow) {
    // The process id keeps the folder name apart from other runs.
    const auto folder = std::filesystem::temp_directory_path() / ("shot-" + std::to_string(::getpid()));
    ::unsetenv("TARNU_SCREENSHOT");
    // With the variable unset there is no path.
    EXPECT_FALSE(screenshotPath(1));
    ::setenv("TARNU_SCREENSHOT", (folder / "window.png").c_str(), 1);
    EXPECT_EQ(screenshotPath(1), folder / "window.png");
    // Window 1 uses the path as given; other windows get "-" and their id before the extension.
    EXPECT_EQ(screenshotPath(3), folder / "window-3.png");
    ::unsetenv("TARNU_SCREENSHOT");
}

// A real window under X (Xvfb in CI). Skips when there is no display.
class SdlWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both a DISPLAY and working video are needed, or the test is skipped.
        if (!std::getenv("DISPLAY") || !videoAvailable())
            GTEST_SKIP() << "no X display";
    }

    /// Handles events for a moment, so the X server has applied what we asked of it.
    static std::vector<Event> settle() {
        std::vector<Event> seen;
        // Ten polls of at most 20 ms each, keeping every event so callers can look for one among
        // them.
        for (int i = 0; i < 10; ++i) {
            auto events = pollEvents(std::chrono::milliseconds(20));
            seen.insert(seen.end(), events.begin(), events.end());
        }
        return seen;
    }
};

TEST_F(SdlWindow, PresentsImagesAndReadsThemBack) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("window-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("TARNU_SCREENSHOT", (folder / "window.png").c_str(), 1);

    auto window = NativeWindow::create(
        {.frame = {60, 50, 120, 80}, .title = "Test", .borderless = true, .alwaysOnTop = true});
    ASSERT_TRUE(window);
    window->show();
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), (ui::Rect{60, 50, 120, 80}));

    ui::DisplayList scene;
    scene.add(ui::dl::FillPath{ui::Path::rect({0, 0, 60, 80}), ui::RGBA{1, 0, 0, 1}});
    const double scale = window->scale();
    // Rendered at the window's scale, so the pixel positions below are points times scale.
    const RasterImage image = CairoRenderer::render(scene, {120, 80}, scale, ui::RGBA{0, 0, 1, 1});
    ASSERT_TRUE(window->present(image));
    const RasterImage shown = window->capture();
    ASSERT_EQ(shown.width(), image.width());
    // The scene's red fills the left 60 points and the blue background the rest; pixels read with
    // alpha in the top byte, then red, green and blue.
    EXPECT_EQ(shown.pixel(int(10 * scale), int(10 * scale)), 0xffff0000u);
    EXPECT_EQ(shown.pixel(int(100 * scale), int(10 * scale)), 0xff0000ffu);
    // With TARNU_SCREENSHOT set, presenting window 1 writes its screenshot at the path as given.
    EXPECT_TRUE(std::filesystem::exists(folder / "window.png"));
    ::unsetenv("TARNU_SCREENSHOT");

    window->setFrame({80, 70, 200, 100});
    const auto events = settle();
    EXPECT_EQ(window->frame(), (ui::Rect{80, 70, 200, 100}));
    // The resize is reported for this window, in points, with the new size.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Event& e) {
        return e.type == EventType::windowResized && e.windowID == window->id() &&
               e.size == ui::Size{200, 100};
    }));
    window->hide();
    settle();
    EXPECT_FALSE(window->isVisible());
    std::filesystem::remove_all(folder);
}

// Without a compositor the X server keeps nothing of a window another one covered: uncovered, the
// window shows what covered it until it is shown again, and here nothing draws it again.
TEST_F(SdlWindow, AnUncoveredWindowShowsItsLastFrameAgainAtOnce) {
    // Not on top, so another window can cover it.
    auto window = NativeWindow::create({.frame = {60, 50, 120, 80}, .title = "Behind", .borderless = true});
    ASSERT_TRUE(window);
    window->show();
    settle();
    const RasterImage blue = CairoRenderer::render({}, {120, 80}, window->scale(), ui::RGBA{0, 0, 1, 1});
    ASSERT_TRUE(window->present(blue));
    settle();
    const PixelRect area = window->screenArea();
    const auto colourAt = [&](int x, int y) {
        return screenPixels(area.x + x, area.y + y, 1, 1).pixel(0, 0);
    };
    // The presented blue shows at 20,20 before anything covers it.
    ASSERT_EQ(colourAt(20, 20), 0xff0000ffu);

    // Another client's red window over part of it, then gone.
    Display* display = window->x11Display();
    XSetWindowAttributes attributes{};
    // override_redirect keeps any window manager from placing or decorating the cover, so it
    // appears exactly where asked.
    attributes.override_redirect = True;
    // Masking the white pixel value keeps its top colour byte, which the assertion below reads as
    // red.
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display)) & 0xff0000;
    // 40 by 30 at 10,10 inside the window, so both points checked, 20,20 and 45,35, lie under it.
    const ::Window cover = XCreateWindow(display, DefaultRootWindow(display), area.x + 10, area.y + 10, 40,
                                         30, 0, CopyFromParent, InputOutput, CopyFromParent,
                                         CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    // XSync waits until the server has handled the map, before the screen is read.
    XSync(display, False);
    settle();
    ASSERT_EQ(colourAt(20, 20), 0xffff0000u) << "the red window shows";
    XDestroyWindow(display, cover);
    XSync(display, False);
    settle();
    EXPECT_EQ(colourAt(20, 20), 0xff0000ffu) << "the window's own frame shows where the red one was";
    EXPECT_EQ(colourAt(45, 35), 0xff0000ffu);
}

// With no window manager the server resizes a window at once and leaves the strip it gave up as
// it was. Another client that reads the screen as soon as it learns of the resize must already
// find the window below there, not the old pixels of the one that shrank.
TEST_F(SdlWindow, NoClientSeesTheStripAShrinkingWindowLeavesBeforeWhatIsBelowShowsThere) {
    auto below = NativeWindow::create({.frame = {60, 50, 300, 200}, .title = "Below", .borderless = true});
    auto above = NativeWindow::create({.frame = {80, 70, 200, 150}, .title = "Above", .borderless = true});
    ASSERT_TRUE(below && above);
    below->show();
    settle();
    ASSERT_TRUE(below->present(CairoRenderer::render({}, {300, 200}, below->scale(), ui::RGBA{0, 0, 1, 1})));
    above->show();
    settle();
    ASSERT_TRUE(above->present(CairoRenderer::render({}, {200, 150}, above->scale(), ui::RGBA{1, 0, 0, 1})));
    settle();
    // The area above covers before it shrinks, the base for the strip's position and for spotting
    // a narrower configure.
    const PixelRect large = above->screenArea();
    // Well inside the strip the shrink gives up.
    const int stripX = large.x + large.width * 3 / 4, stripY = large.y + large.height * 3 / 4;
    ASSERT_EQ(screenPixels(stripX, stripY, 1, 1).pixel(0, 0), 0xffff0000u) << "the window above shows";

    // A second connection acts as the other client, with an event queue apart from the backend's.
    Display* watcher = XOpenDisplay(nullptr);
    ASSERT_TRUE(watcher);
    // StructureNotifyMask delivers a ConfigureNotify when the window above changes size.
    XSelectInput(watcher, static_cast<::Window>(*above->x11WindowID()), StructureNotifyMask);
    XSync(watcher, False);
    std::optional<unsigned long> seenFirst;
    std::thread watching([&] {
        for (XEvent event;;) {
            XNextEvent(watcher, &event);
            // Skips every event that is not a configure narrower than the window was before.
            if (event.type != ConfigureNotify || event.xconfigure.width >= large.width)
                continue;
            // Reads the screen at the strip the moment the shrink is learned, before this client
            // handles anything else.
            XImage* image = XGetImage(watcher, DefaultRootWindow(watcher), stripX, stripY, 1, 1, AllPlanes, ZPixmap);
            if (image) {
                // Only the low 24 colour bits are compared, as the read from the root window
                // carries no alpha here.
                seenFirst = XGetPixel(image, 0, 0) & 0xffffff;
                XDestroyImage(image);
            }
            // The thread ends after the first shrinking configure, read or not.
            return;
        }
    });
    // Halving the window above to 100 by 75 uncovers the strip at three quarters of its old size.
    above->setFrame({80, 70, 100, 75});
    settle();
    // Joining waits until the watcher has taken its reading.
    watching.join();
    XCloseDisplay(watcher);
    ASSERT_TRUE(seenFirst);
    // The watcher's first read must already show the blue of the window below.
    EXPECT_EQ(*seenFirst, 0x0000ffu) << "what the watcher read first in the strip";
    EXPECT_EQ(screenPixels(stripX, stripY, 1, 1).pixel(0, 0), 0xff0000ffu);
}

// A window keeps its pixels from its top left corner when it gets a new size. Exposed before its
// next frame, it must not show an empty surface in their place.
TEST_F(SdlWindow, AWindowExposedAfterANewSizeKeepsItsPixelsUntilItsNextFrame) {
    auto window = NativeWindow::create({.frame = {60, 50, 200, 150}, .title = "Resized", .borderless = true});
    ASSERT_TRUE(window);
    window->show();
    settle();
    // A frame of another size is stretched to the window by SDL's renderer, as during an animation.
    ASSERT_TRUE(window->present(CairoRenderer::render({}, {190, 140}, window->scale(), ui::RGBA{0, 1, 0, 1})));
    // The last frame is red at the window's full size.
    ASSERT_TRUE(window->present(CairoRenderer::render({}, {200, 150}, window->scale(), ui::RGBA{1, 0, 0, 1})));
    settle();
    window->setFrame({60, 50, 100, 75});
    settle();
    const PixelRect area = window->screenArea();
    // After the shrink to 100 by 75, the window's top left still shows the red it kept.
    ASSERT_EQ(screenPixels(area.x + 10, area.y + 10, 1, 1).pixel(0, 0), 0xffff0000u) << "the kept pixels";
    // An expose reported before any new frame must show the kept red, not an empty surface.
    NativeWindow::windowExposed(window->id());
    settle();
    EXPECT_EQ(screenPixels(area.x + 10, area.y + 10, 1, 1).pixel(0, 0), 0xffff0000u);
}

// A frame with a fraction of a pixel (a popup as wide as its text) gets a window as large as the
// image drawn for it, so the image is shown as drawn rather than stretched.
TEST_F(SdlWindow, AWindowIsAsLargeAsTheImageDrawnForItsFrame) {
    // Widths and heights with fractions below and at a half, and a frame with a fractional origin.
    for (const ui::Rect frame : {ui::Rect{60, 50, 120.4, 80.6}, ui::Rect{60, 50, 120.5, 80.5},
                                 ui::Rect{60.3, 50.7, 120, 80}}) {
        auto window = NativeWindow::create({.frame = frame, .title = "Fraction", .borderless = true});
        ASSERT_TRUE(window);
        // The image for the frame at the window's scale sets the pixel size the window must have.
        const RasterImage image = CairoRenderer::render({}, frame.size, window->scale(), ui::RGBA{1, 0, 0, 1});
        EXPECT_EQ(window->screenArea().width, image.width()) << testing::PrintToString(frame);
        EXPECT_EQ(window->screenArea().height, image.height()) << testing::PrintToString(frame);
        // Adding 10.3 gives new fractional sizes, checked the same way after setFrame.
        const ui::Rect next{frame.minX(), frame.minY(), frame.width() + 10.3, frame.height() + 10.3};
        window->setFrame(next);
        const RasterImage larger = CairoRenderer::render({}, next.size, window->scale(), {});
        EXPECT_EQ(window->screenArea().width, larger.width()) << "after a new frame";
        EXPECT_EQ(window->screenArea().height, larger.height()) << "after a new frame";
    }
}

TEST_F(SdlWindow, WakingEndsAWaitForEvents) {
    settle();
    // Wakes the wait from another thread after 50 ms.
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        wakeEventWait();
    });
    const auto start = std::chrono::steady_clock::now();
    const auto events = pollEvents(std::chrono::seconds(10));
    const auto waited = std::chrono::steady_clock::now() - start;
    waker.join();
    // Well below the 10-second timeout, so the wake ended the wait.
    EXPECT_LT(waited, std::chrono::seconds(5));
    for (const Event& e : events)
        EXPECT_NE(e.type, EventType::quit); // the wake itself is not reported

    const auto screens = displays();
    ASSERT_FALSE(screens.empty());
    EXPECT_GT(screens[0].frame.width(), 0);
    // Each display's usable frame is no taller than its full frame.
    EXPECT_LE(screens[0].usableFrame.height(), screens[0].frame.height());
}

// MARK: - Desktop density

TEST(DesktopScale, ReadsXftDpiAmongOtherResources) {
    // Xft.dpi is found among other resource lines, with a tab or a space after the colon.
    EXPECT_EQ(xftDpi("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192);
    EXPECT_EQ(xftDpi("*customization:\t-color\nXft.dpi: 144"), 144);
    // The wildcard form Xft*dpi is read too.
    EXPECT_EQ(xftDpi("Xft*dpi:\t120\n"), 120);
    EXPECT_EQ(xftDpi("Xcursor.size:\t24\n"), std::nullopt);
    // A value that is not a number, or zero, gives no DPI.
    EXPECT_EQ(xftDpi("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(xftDpi("Xft.dpi:\t0\n"), std::nullopt);
    EXPECT_EQ(xftDpi(""), std::nullopt);
}

struct ScaleCase {
    const char* name;
    // The settings hold TARNU_SCALE, the X resources text and GDK_SCALE, in that order, as the
    // notice test's messages show.
    ScaleSettings settings;
    double expected;
};

class DesktopScaleCases : public testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScaleCases, ChoosesTheScale) {
    // Exact equality holds because each expected scale is a whole number or 1.5.
    EXPECT_EQ(desktopScale(GetParam().settings), GetParam().expected);
}

// A TARNU_SCALE from 1 to 4 wins; otherwise Xft.dpi over 96, rounded and kept within 1..4 (144
// gives 1.5 and so 2, 120 gives 1.25 and so 1, 72 gives 1, 960 gives 4); otherwise GDK_SCALE;
// otherwise 1. A DPI resource beats GDK_SCALE even at 96.
INSTANTIATE_TEST_SUITE_P(
    Settings, DesktopScaleCases,
    testing::Values(ScaleCase{"nothingSet", {}, 1}, ScaleCase{"dpi96", {{}, "Xft.dpi:\t96\n", {}}, 1},
                    ScaleCase{"dpi192", {{}, "Xft.dpi:\t192\n", {}}, 2},
                    ScaleCase{"dpi288", {{}, "Xft.dpi:\t288\n", {}}, 3},
                    ScaleCase{"dpi144RoundsUp", {{}, "Xft.dpi:\t144\n", {}}, 2},
                    ScaleCase{"dpi120RoundsDown", {{}, "Xft.dpi:\t120\n", {}}, 1},
                    ScaleCase{"dpi72StaysAtOne", {{}, "Xft.dpi:\t72\n", {}}, 1},
                    ScaleCase{"dpi960StopsAtFour", {{}, "Xft.dpi:\t960\n", {}}, 4},
                    ScaleCase{"resourcesWithoutDpiFallToGdk", {{}, "Xcursor.size: 24\n", "2"}, 2},
                    ScaleCase{"gdkScale2", {{}, {}, "2"}, 2},
                    ScaleCase{"gdkScaleGarbage", {{}, {}, "two"}, 1},
                    ScaleCase{"dpiBeforeGdk", {{}, "Xft.dpi: 96\n", "2"}, 1},
                    ScaleCase{"tarnuScaleOverridesDpi", {"1", "Xft.dpi: 192\n", "2"}, 1},
                    ScaleCase{"tarnuScaleFractional", {"1.5", {}, {}}, 1.5},
                    ScaleCase{"tarnuScaleOutOfRangeIgnored", {"9", "Xft.dpi: 192\n", {}}, 2},
                    ScaleCase{"tarnuScaleGarbageIgnored", {"x", {}, "3"}, 3}),
    [](const testing::TestParamInfo<ScaleCase>& param) { return std::string(param.param.name); });

TEST(DesktopScaleNotice, AnUnusableTarnuScaleIsReportedWithTheScaleUsedInstead) {
    struct Case {
        ScaleSettings settings;
        std::optional<std::string> notice;
    };
    // A notice comes only for a set TARNU_SCALE that is not a number from 1 to 4, an empty one
    // included; it names the scale used and the setting it came from.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"2", {}, {}}, std::nullopt},
        {{"1.5", "Xft.dpi: 192\n", {}}, std::nullopt},
        {{"9", "Xft.dpi: 192\n", {}},
         "TARNU_SCALE=\"9\" is not a number from 1 to 4; drawing at scale 2 (from the X resource Xft.dpi)"},
        {{"0.5", {}, {}},
         "TARNU_SCALE=\"0.5\" is not a number from 1 to 4; drawing at scale 1 (from the default)"},
        {{"big", {}, "3"},
         "TARNU_SCALE=\"big\" is not a number from 1 to 4; drawing at scale 3 (from GDK_SCALE)"},
        {{"", {}, {}}, "TARNU_SCALE=\"\" is not a number from 1 to 4; drawing at scale 1 (from the default)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unusableScaleNotice(c.settings), c.notice) << c.settings.tarnuScale.value_or("(unset)");
}

TEST(ComposeCache, FolderIsMadeOnlyWithTheRightsTheInputMethodAsksOf) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path& compose)> before; // what stands at <home>/tarnu/compose
        bool usable;
    };
    // Only a folder this code makes, or a private one already there, is usable; a shared folder, a
    // file or a symbolic link is refused.
    const Case cases[] = {
        {"nothing yet: made, with every missing parent", [](const fs::path&) {}, true},
        {"a private folder already there",
         [](const fs::path& compose) {
             fs::create_directories(compose);
             fs::permissions(compose, fs::perms::owner_all);
         },
         true},
        {"a folder others may write to",
         [](const fs::path& compose) {
             fs::create_directories(compose);
             fs::permissions(compose,
                             fs::perms::owner_all | fs::perms::group_write | fs::perms::others_write);
         },
         false},
        {"a file in its place",
         [](const fs::path& compose) {
             fs::create_directories(compose.parent_path());
             std::ofstream(compose) << "";
         },
         false},
        {"a link to a folder",
         [](const fs::path& compose) {
             fs::create_directories(compose.parent_path() / "elsewhere");
             fs::permissions(compose.parent_path() / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(compose.parent_path() / "elsewhere", compose);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own temporary home, so no case sees another's folders.
        testsupport::TemporaryFolder home;
        const fs::path cacheHome = home.path() / "cache";
        const fs::path compose = cacheHome / "tarnu" / "compose";
        c.before(compose);
        // The folder expected is tarnu/compose under the cache home given.
        const auto folder = composeCacheFolder(cacheHome.string());
        if (!c.usable) {
            EXPECT_EQ(folder, std::nullopt);
            continue;
        }
        ASSERT_EQ(folder, std::optional<std::string>(compose.string()));
        // A folder made or kept allows its owner everything and nobody else anything.
        EXPECT_EQ(fs::status(compose).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // An empty or relative cache home gives no folder.
    EXPECT_EQ(composeCacheFolder(""), std::nullopt);
    EXPECT_EQ(composeCacheFolder("relative/cache"), std::nullopt);
}

TEST(SessionBus, IsDisabledOnlyWhenNoneCanBeReachedOrStarted) {
    struct Case {
        const char* name;
        std::optional<std::string> address; // DBUS_SESSION_BUS_ADDRESS before
        bool userBusSocket;                 // a "bus" in XDG_RUNTIME_DIR
        bool dbusLaunchOnPath;
        std::optional<std::string> expected;
    };
    // "disabled:" is written only when no bus can be found or started; a named bus is kept, and an
    // expected nullopt means the variable stays unset.
    const Case cases[] = {
        {"nothing to reach or start", std::nullopt, false, false, "disabled:"},
        {"a named bus", "unix:path=/run/user/0/bus", false, false, "unix:path=/run/user/0/bus"},
        {"an empty name, as none", "", false, false, "disabled:"},
        {"the user bus", std::nullopt, true, false, std::nullopt},
        {"dbus-launch can start one", std::nullopt, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder runtime, programs;
        // The case expects an empty file named bus in XDG_RUNTIME_DIR to count as the user bus.
        if (c.userBusSocket)
            std::ofstream(runtime.path() / "bus") << "";
        if (c.dbusLaunchOnPath) {
            // A script made executable by its owner, so a PATH search finds it.
            std::ofstream(programs.path() / "dbus-launch") << "#!/bin/sh\n";
            std::filesystem::permissions(programs.path() / "dbus-launch", std::filesystem::perms::owner_all);
        }
        testsupport::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", c.address);
        testsupport::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
        // PATH holds only this folder, so no dbus-launch installed elsewhere is found.
        testsupport::ScopedEnvironment path("PATH", programs.path().string());
        disableUnreachableSessionBus();
        // The variable as disableUnreachableSessionBus left it, or none if unset.
        const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.expected);
    }
}
