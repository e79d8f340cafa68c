// The real application's window on a desktop of its own, under each window manager the tests
// use and under none, driven with the real pointer and keyboard: minimizing and restoring,
// resizing from the border, zooming, the inactive look, help tooltips and drag images. The
// window's own frames (TARNU_SCREENSHOT) are checked, and copies are kept in the build folder
// as e2e-window-*.png to look at.
#include "platform/appkit/images/IcnsImage.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/e2e/PointerGrabProbe.h"
#include "tests/e2e/ScreenCapture.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct Colour {
    double red = 0, green = 0, blue = 0;
};

/// A frame the window presented, read back from its PNG file, in window pixels (scale 1).
struct Frame {
    ui::Bitmap bitmap;
    Colour at(int x, int y) const {
        if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
            return {};
        const uint32_t v = bitmap.pixels[std::size_t(y) * bitmap.width + x];
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    }
    /// Pixels in [x0, x1) x [y0, y1) for which `test` holds.
    template <class Test> int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

double brightness(Colour c) {
    return (c.red + c.green + c.blue) / 3;
}

bool isSaturatedRed(Colour c) {
    return c.red > 0.8 && c.green < 0.5 && c.blue < 0.5;
}

/// The darkest point of the selected sidebar row (the tab's symbol or title), which the
/// inactive look dims to half its contrast.
std::pair<int, int> darkestSidebarPoint(const Frame& f) {
    int darkX = 0, darkY = 0;
    for (int y = 55; y < 90; ++y)
        for (int x = 16; x < 190; ++x)
            if (brightness(f.at(x, y)) < brightness(f.at(darkX, darkY)) || darkX == 0)
                darkX = x, darkY = y;
    return {darkX, darkY};
}

/// The application on a desktop of its own, its settings window found and its frames written.
class WindowOnDesktop : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        desktop_.emplace(testsupport::DesktopOptions{.windowManager = GetParam()});
        if (!desktop_->ready())
            GTEST_SKIP() << desktop_->whyNotReady();
    }

    /// Starts the app (a returning user: no introduction) and waits for its window.
    void launch(std::map<std::string, std::string> environment = {}) {
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", (home_.path() / "data").string());
        foundation::UserDefaults::suite("group.pelmo.folder")->set(true, "tarnu_onboarding_completed");
        environment["XDG_DATA_HOME"] = home_.path() / "data";
        environment["XDG_CONFIG_HOME"] = home_.path() / "config";
        environment["HOME"] = home_.path();
        environment["TARNU_SCREENSHOT"] = framePath();
        app_ = desktop_->launch({TARNU_BINARY_DIR "/tarnu"}, environment);
        ASSERT_GT(app_, 0);
        const auto found = desktop_->waitForWindow("^Folder$", 20s);
        ASSERT_TRUE(found) << "no settings window on " << desktop_->display();
        window_ = *found;
        ASSERT_TRUE(testsupport::eventually([&] { return frame().bitmap.width > 0; }, 10s))
            << "no frame was written";
        activate(window_);
    }

    /// A library of `count` icons (copies of the shipped ones), for a grid taller than the window.
    void fillIconLibrary(int count) const {
        const fs::path icons = home_.path() / "data/group-containers/group.pelmo.folder/Icons";
        fs::create_directories(icons);
        std::vector<fs::path> shipped;
        for (const auto& entry : fs::directory_iterator(fs::path(TARNU_BINARY_DIR) / "Resources"))
            if (entry.path().extension() == ".icns" && entry.path().stem() != "AppIcon")
                shipped.push_back(entry.path());
        ASSERT_FALSE(shipped.empty());
        for (int i = 0; i < count; ++i)
            fs::copy_file(shipped[std::size_t(i) % shipped.size()],
                          icons / ("Icon " + std::to_string(1000 + i) + ".icns"));
    }

    std::string framePath() const { return (home_.path() / "frame.png").string(); }
    std::string id(unsigned long window) const { return std::to_string(window); }

    /// Gives `window` the keyboard: through the window manager when there is one.
    void activate(unsigned long window) {
        desktop_->xdotool((GetParam().empty() ? "windowfocus --sync " : "windowactivate --sync ") +
                          id(window));
        std::this_thread::sleep_for(300ms);
    }

    /// The last frame the window presented (read again while the app is writing it).
    Frame frame() const {
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::ifstream in(framePath(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            if (auto bitmap = appkit::decodePNG(bytes))
                return {*bitmap};
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    void keepFrame(const std::string& name) const {
        std::error_code ignored;
        fs::copy_file(framePath(),
                      fs::path(TARNU_BINARY_DIR) / ("e2e-window-" + name + "-" + caseName() + ".png"),
                      fs::copy_options::overwrite_existing, ignored);
    }

    std::string caseName() const { return GetParam().empty() ? "none" : GetParam(); }

    /// Moves the real pointer to (x, y) of the window, in a few steps as a hand would.
    void pointTo(int x, int y) const {
        desktop_->xdotool("mousemove --sync --window " + id(window_) + " " + xy(x, y));
    }
    static std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

    /// Presses at (x, y) of the window, moves by (dx, dy) in `steps` and, unless `hold`, releases.
    void drag(int x, int y, int dx, int dy, int steps = 8, bool hold = false) const {
        pointTo(x, y);
        desktop_->xdotool("mousedown 1");
        for (int i = 1; i <= steps; ++i) {
            desktop_->xdotool("mousemove_relative --sync -- " + xy(dx / steps, dy / steps));
            std::this_thread::sleep_for(40ms);
        }
        std::this_thread::sleep_for(300ms);
        if (!hold)
            desktop_->xdotool("mouseup 1");
    }

    /// Presses at (x, y) of the window and moves the pointer `steps` times by (dx, dy) pixels,
    /// each an absolute motion to a point of the screen (as tablets, remote desktops and
    /// scripts send them), then releases.
    void dragWithAbsoluteMoves(int x, int y, int dx, int dy, int steps) const {
        const auto g = geometry();
        const int startX = g[0] + x, startY = g[1] + y;
        desktop_->xdotool("mousemove --sync " + xy(startX, startY) + " mousedown 1");
        for (int i = 1; i <= steps; ++i)
            desktop_->xdotool("mousemove --sync " + xy(startX + dx * i, startY + dy * i));
        std::this_thread::sleep_for(300ms);
        desktop_->xdotool("mouseup 1");
    }

    /// Pulls the right edge 100 pixels out and then the bottom edge 60 down, each in 20 small
    /// absolute moves, and expects the window to end each drag at the pointer.
    void expectEdgeDragsToFollowThePointer() const {
        const auto start = geometry();
        dragWithAbsoluteMoves(start[2] - 2, 250, 5, 0, 20);
        EXPECT_TRUE(testsupport::eventually([&] { return geometry()[2] == start[2] + 100; }, 3s))
            << geometry()[2];
        dragWithAbsoluteMoves(300, start[3] - 2, 0, 3, 20);
        EXPECT_TRUE(testsupport::eventually([&] { return geometry()[3] == start[3] + 60; }, 3s))
            << geometry()[3];
        EXPECT_EQ(geometry()[0], start[0]);
        EXPECT_EQ(geometry()[1], start[1]);
        EXPECT_EQ(geometry()[2], start[2] + 100);
    }

    /// What the screen shows of the window's area (x, y, width, height), in window pixels.
    e2e::ScreenImage shown(int x, int y, int width, int height) const {
        const auto g = geometry();
        return e2e::captureScreen(desktop_->display(), g[0] + x, g[1] + y, width, height)
            .value_or(e2e::ScreenImage{});
    }

    /// Moves the real pointer to the screen's bottom-left corner, clear of the window.
    void awayFromTheWindow() const { desktop_->xdotool("mousemove --sync 2 998"); }

    void click(int x, int y) const {
        pointTo(x, y);
        desktop_->xdotool("click 1");
    }

    std::array<int, 4> geometry() const { return desktop_->geometry(window_).value_or(std::array<int, 4>{}); }

    std::string windowState() const {
        std::string out;
        desktop_->run("xprop -id " + id(window_) + " WM_STATE", &out);
        return out;
    }

    std::optional<testsupport::DesktopSession> desktop_;
    testsupport::TemporaryFolder home_;
    pid_t app_ = -1;
    unsigned long window_ = 0;
};

// Places in the 650 by 500 window, in points from its top-left corner.
constexpr int buttonsY = 14, minimizeX = 33, zoomX = 53, closeX = 13;
constexpr int iconsTabX = 80, iconsTabY = 117;

/// Whether `now` shows the active look `active` showed: the close button red and the selected
/// sidebar row as dark as it was.
/// Pixels of two captures of the same area that differ.
int differingPixels(const e2e::ScreenImage& a, const e2e::ScreenImage& b) {
    if (a.pixels.size() != b.pixels.size())
        return int(std::max(a.pixels.size(), b.pixels.size()));
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

bool drawnActiveAs(const Frame& now, const Frame& active) {
    const auto [darkX, darkY] = darkestSidebarPoint(active);
    return isSaturatedRed(now.at(closeX, buttonsY)) &&
           std::abs(brightness(now.at(darkX, darkY)) - brightness(active.at(darkX, darkY))) < 0.02;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowOnDesktop, testing::Values("", "metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? std::string("noWindowManager")
                                                        : testsupport::caseName(param.param);
                         });

// Switching between windows (Alt+Tab) is the window manager's: these cases run under each one.
class WindowSwitchingOnDesktop : public WindowOnDesktop {};

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowSwitchingOnDesktop, testing::Values("metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return testsupport::caseName(param.param);
                         });

TEST_P(WindowOnDesktop, minimizeIconifiesAndTheWindowComesBack) {
    launch();
    const Frame active = frame();
    click(minimizeX, buttonsY);
    awayFromTheWindow(); // over the buttons, they would show their marks
    if (GetParam().empty()) {
        // Nothing can iconify without a window manager: the window stays, and keeps working.
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(windowState().find("Iconic"), std::string::npos);
        ASSERT_TRUE(desktop_->waitForWindow("^Folder$", 1s)) << "the window was lost";
    } else {
        ASSERT_TRUE(
            testsupport::eventually([&] { return windowState().find("Iconic") != std::string::npos; }, 5s))
            << windowState();
        EXPECT_FALSE(desktop_->waitForWindow("^Folder$", 200ms)) << "still on screen";
        // The task bar's way back: the window manager activates the window.
        desktop_->xdotool("windowactivate " + id(window_));
        ASSERT_TRUE(
            testsupport::eventually([&] { return windowState().find("Normal") != std::string::npos; }, 5s))
            << windowState();
    }
    // Back with the focus, it is drawn active with nothing else done: the traffic lights in
    // colour and the sidebar not dimmed.
    EXPECT_TRUE(testsupport::eventually([&] { return drawnActiveAs(frame(), active); }, 5s))
        << "drawn inactive after the restore";
    keepFrame("restored-unclicked");
    // The window answers again: the Icons tab opens and the window is drawn active.
    std::this_thread::sleep_for(500ms);
    click(iconsTabX, iconsTabY);
    // The pane header's badge turns blue for Icons.
    EXPECT_TRUE(testsupport::eventually(
        [&] {
            return frame().count(210, 13, 234, 37, [](Colour c) { return c.blue > 0.7 && c.red < 0.4; }) >
                   150;
        },
        5s));
    EXPECT_TRUE(isSaturatedRed(frame().at(closeX, buttonsY)));
    keepFrame("restored");
}

TEST_P(WindowSwitchingOnDesktop, aWindowBroughtBackWithAltTabIsDrawnActive) {
    launch();
    const Frame active = frame();
    click(minimizeX, buttonsY);
    awayFromTheWindow(); // over the buttons, they would show their marks
    ASSERT_TRUE(
        testsupport::eventually([&] { return windowState().find("Iconic") != std::string::npos; }, 5s))
        << windowState();
    std::this_thread::sleep_for(500ms);
    desktop_->xdotool("key alt+Tab");
    ASSERT_TRUE(
        testsupport::eventually([&] { return windowState().find("Normal") != std::string::npos; }, 5s))
        << windowState();
    EXPECT_TRUE(testsupport::eventually([&] { return drawnActiveAs(frame(), active); }, 5s))
        << "drawn inactive after Alt+Tab";
    keepFrame("alt-tab");
}

TEST_P(WindowOnDesktop, theBorderResizesTheWindowDownToItsMinimumSize) {
    launch();
    const auto start = geometry();
    ASSERT_EQ(start[2], 650);
    // The right edge pulled 200 points in stops at the content's minimum width, 600.
    drag(start[2] - 2, 250, -200, 0);
    EXPECT_TRUE(testsupport::eventually([&] { return geometry()[2] == 600; }, 3s)) << geometry()[2];
    EXPECT_EQ(geometry()[0], start[0]); // the left edge stays
    // The bottom-left corner pulled out grows the window to the left and down.
    drag(1, start[3] - 2, -80, 40);
    EXPECT_TRUE(testsupport::eventually([&] { return geometry()[2] == 680 && geometry()[3] == 540; }, 3s))
        << geometry()[2] << "x" << geometry()[3];
    EXPECT_TRUE(testsupport::eventually(
        [&] { return frame().bitmap.width == 680 && frame().bitmap.height == 540; }, 3s));
    keepFrame("resized");
}

TEST_P(WindowOnDesktop, aTitleBarDragOfSmallAbsoluteMovesEndsWithTheWindowUnderThePointer) {
    launch();
    const auto start = geometry();
    // The empty top of the window, right of the pane's title: 20 moves of 6 by 4 pixels.
    dragWithAbsoluteMoves(420, 10, 6, 4, 20);
    EXPECT_TRUE(testsupport::eventually(
        [&] { return geometry()[0] == start[0] + 120 && geometry()[1] == start[1] + 80; }, 3s))
        << "moved from " << start[0] << "," << start[1] << " to " << geometry()[0] << "," << geometry()[1];
    EXPECT_EQ(geometry()[2], start[2]);
    EXPECT_EQ(geometry()[3], start[3]);
}

// The window grows under the pointer a little after it, so the pointer keeps leaving and
// entering the window: its motion and release must keep coming to the window all the same, and
// once released, the pointer is free for other windows again.
TEST_P(WindowOnDesktop, anEdgeDragOfSmallAbsoluteMovesResizesWithThePointer) {
    launch();
    expectEdgeDragsToFollowThePointer();
    EXPECT_TRUE(
        testsupport::eventually([&] { return e2e::anotherClientCanGrabThePointer(desktop_->display()); }, 3s))
        << "the pointer is still held after the release";
}

// SDL's own capture of the pointer while a button is down can be turned off (and is let go at
// times): a window move or resize holds the pointer by itself.
TEST_P(WindowOnDesktop, anEdgeDragFollowsThePointerWithoutSdlsPointerCapture) {
    launch({{"SDL_MOUSE_AUTO_CAPTURE", "0"}});
    expectEdgeDragsToFollowThePointer();
    const auto start = geometry();
    dragWithAbsoluteMoves(420, 10, -6, -4, 10);
    EXPECT_TRUE(testsupport::eventually(
        [&] { return geometry()[0] == start[0] - 60 && geometry()[1] == start[1] - 40; }, 3s))
        << "moved from " << start[0] << "," << start[1] << " to " << geometry()[0] << "," << geometry()[1];
    EXPECT_TRUE(
        testsupport::eventually([&] { return e2e::anotherClientCanGrabThePointer(desktop_->display()); }, 3s))
        << "the pointer is still held after the release";
}

TEST_P(WindowOnDesktop, zoomFillsTheScreenAndReturnsToTheUserSize) {
    launch();
    const auto start = geometry();
    click(zoomX, buttonsY);
    EXPECT_TRUE(testsupport::eventually([&] { return geometry()[2] == 1600 && geometry()[3] >= 990; }, 3s))
        << geometry()[2] << "x" << geometry()[3];
    EXPECT_TRUE(testsupport::eventually([&] { return frame().bitmap.width == 1600; }, 3s));
    keepFrame("zoomed");
    click(zoomX, buttonsY);
    EXPECT_TRUE(testsupport::eventually([&] { return geometry() == start; }, 3s))
        << geometry()[0] << "," << geometry()[1] << " " << geometry()[2] << "x" << geometry()[3];
}

TEST_P(WindowOnDesktop, quickResizesByAScriptEndDrawnAtTheLastSize) {
    launch();
    const std::string w = id(window_);
    // A script resizes the window as a user's does: grown where the window manager must also
    // move it to keep it on the screen and, a moment later, 1000 by 600, 700 by 480 and back
    // in quick turns.
    for (int round = 0; round < 3; ++round) {
        desktop_->xdotool("windowsize " + w + " 650 500 windowmove " + w + " 700 250");
        std::this_thread::sleep_for(400ms);
        desktop_->xdotool("windowsize " + w + " 1000 600");
        std::this_thread::sleep_for(1s);
        desktop_->xdotool("windowsize " + w + " 1000 600");
        desktop_->xdotool("windowsize " + w + " 700 480");
        desktop_->xdotool("windowsize " + w + " 1000 600");
        std::this_thread::sleep_for(1s);
    }
    auto drawnAtItsSize = [&] {
        const auto g = geometry();
        const Frame f = frame();
        return g[2] == 1000 && g[3] == 600 && f.bitmap.width == 1000 && f.bitmap.height == 600;
    };
    EXPECT_TRUE(testsupport::eventually(drawnAtItsSize, 5s))
        << geometry()[2] << "x" << geometry()[3] << " drawn at " << frame().bitmap.width << "x"
        << frame().bitmap.height;
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(drawnAtItsSize()) << "not kept";
    keepFrame("quickResizes");
    // The screen shows that frame as it is, not an older one stretched to the window.
    const auto g = geometry();
    const Frame f = frame();
    const auto screen = e2e::captureScreen(desktop_->display(), g[0], g[1], g[2], g[3]);
    ASSERT_TRUE(screen);
    int differing = 0;
    for (int y = 0; y < f.bitmap.height && g[1] + y < 1000; ++y)
        for (int x = 0; x < f.bitmap.width && g[0] + x < 1600; ++x) {
            const Colour drawn = f.at(x, y);
            const ui::RGBA shown = screen->at(g[0] + x, g[1] + y);
            differing += std::abs(drawn.red - shown.red) + std::abs(drawn.green - shown.green) +
                             std::abs(drawn.blue - shown.blue) >
                         0.1;
        }
    EXPECT_LT(differing, 1000) << "of " << f.bitmap.width * f.bitmap.height << " pixels";
}

TEST_P(WindowOnDesktop, anotherFocusedWindowDimsTheSidebarAndTheTrafficLights) {
    launch();
    const Frame active = frame();
    ASSERT_TRUE(isSaturatedRed(active.at(closeX, buttonsY)));
    const auto [darkX, darkY] = darkestSidebarPoint(active);
    const Colour background = active.at(100, 400); // the sidebar's own background, not dimmed

    desktop_->launch({"xmessage", "-geometry", "+0+600", "another application"});
    const auto other = desktop_->waitForWindow("^xmessage$", 10s);
    ASSERT_TRUE(other);
    activate(*other);
    ASSERT_TRUE(testsupport::eventually([&] { return !isSaturatedRed(frame().at(closeX, buttonsY)); }, 5s))
        << "the close button stayed red";
    const Frame inactive = frame();
    keepFrame("inactive");
    // The content at half opacity over the same background.
    const double expected = (brightness(active.at(darkX, darkY)) + brightness(background)) / 2;
    EXPECT_NEAR(brightness(inactive.at(darkX, darkY)), expected, 0.06)
        << "at " << darkX << "," << darkY << ": was " << brightness(active.at(darkX, darkY));
    EXPECT_NEAR(brightness(inactive.at(100, 400)), brightness(background), 0.02);

    activate(window_);
    EXPECT_TRUE(testsupport::eventually([&] { return isSaturatedRed(frame().at(closeX, buttonsY)); }, 5s));
    EXPECT_NEAR(brightness(frame().at(darkX, darkY)), brightness(active.at(darkX, darkY)), 0.02);
}

TEST_P(WindowOnDesktop, restingOnRestartFinderShowsItsHelpUntilAKeyIsPressed) {
    launch();
    // The tooltip band: above the "Restart Finder" button near the window's bottom edge.
    auto tooltipPixels = [&](const Frame& f) {
        return f.count(300, 410, 650, 462, [](Colour c) { return brightness(c) > 0.95; });
    };
    const int before = tooltipPixels(frame());
    pointTo(430, 470);
    pointTo(440, 464);
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(std::abs(tooltipPixels(frame()) - before), 200) << "shown before the delay";
    ASSERT_TRUE(testsupport::eventually([&] { return tooltipPixels(frame()) > before + 3000; }, 4s))
        << "no tooltip";
    // Dark text on the light box.
    EXPECT_GT(frame().count(350, 420, 650, 462, [](Colour c) { return brightness(c) < 0.3; }), 100);
    keepFrame("tooltip");
    desktop_->xdotool("key a");
    EXPECT_TRUE(testsupport::eventually([&] { return std::abs(tooltipPixels(frame()) - before) < 200; }, 3s))
        << "the tooltip stayed after a key";
}

TEST_P(WindowOnDesktop, aDraggedIconFollowsThePointer) {
    launch();
    click(iconsTabX, iconsTabY);
    std::this_thread::sleep_for(700ms);
    // The empty place of the second row's right end, where no cell is to reorder with.
    auto bluePixelsNearPointer = [&](const Frame& f) {
        return f.count(560, 220, 650, 320, [](Colour c) { return c.blue > c.red + 0.3 && c.blue > 0.6; });
    };
    ASSERT_EQ(bluePixelsNearPointer(frame()), 0);
    // The blue folder, the first cell, carried to (600, 300) with the button held.
    drag(267, 190, 333, 110, 10, true);
    EXPECT_TRUE(testsupport::eventually([&] { return bluePixelsNearPointer(frame()) > 200; }, 3s))
        << "no image of the blue folder under the pointer";
    keepFrame("drag");
    desktop_->xdotool("mouseup 1");
    EXPECT_TRUE(testsupport::eventually([&] { return bluePixelsNearPointer(frame()) == 0; }, 3s))
        << "the image stayed";
}

} // namespace

namespace {

TEST_P(WindowOnDesktop, aDoubleDensityDesktopGetsADoubleSizeWindow) {
    // A desktop whose X resources say 192 dots per inch, as a HiDPI session sets them.
    desktop_.emplace(testsupport::DesktopOptions{.windowManager = GetParam(), .width = 2400, .height = 1400});
    if (!desktop_->ready())
        GTEST_SKIP() << desktop_->whyNotReady();
    ASSERT_EQ(desktop_->run("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t192\n'"), 0);
    launch();
    EXPECT_EQ(geometry()[2], 1300);
    EXPECT_EQ(geometry()[3], 1000);
    EXPECT_EQ(frame().bitmap.width, 1300);
    keepFrame("density");
}

} // namespace

namespace {

// The Icons grid: the part of its scroll view the tests watch, clear of the pointer.
constexpr int gridX = 220, gridY = 90, gridWidth = 410, gridHeight = 200;

TEST_P(WindowOnDesktop, pageKeysHomeAndEndScrollTheIconGridUnderThePointer) {
    fillIconLibrary(335);
    launch();
    click(iconsTabX, iconsTabY);
    std::this_thread::sleep_for(2s);
    pointTo(430, 400);
    std::this_thread::sleep_for(300ms);
    const auto top = shown(gridX, gridY, gridWidth, gridHeight);
    auto movedFrom = [&](const e2e::ScreenImage& before) {
        return testsupport::eventually(
            [&] { return differingPixels(shown(gridX, gridY, gridWidth, gridHeight), before) > 2000; }, 3s);
    };
    desktop_->xdotool("key Next");
    EXPECT_TRUE(movedFrom(top)) << "Page Down";
    std::this_thread::sleep_for(300ms);
    const auto pageDown = shown(gridX, gridY, gridWidth, gridHeight);
    desktop_->xdotool("key End");
    EXPECT_TRUE(movedFrom(pageDown)) << "End";
    std::this_thread::sleep_for(300ms);
    const auto end = shown(gridX, gridY, gridWidth, gridHeight);
    desktop_->xdotool("key Prior");
    EXPECT_TRUE(movedFrom(end)) << "Page Up";
    desktop_->xdotool("key Home");
    EXPECT_TRUE(testsupport::eventually(
        [&] { return differingPixels(shown(gridX, gridY, gridWidth, gridHeight), top) < 50; }, 3s))
        << "Home";
}

TEST_P(WindowOnDesktop, anIconHeldAtTheBottomOfTheGridKeepsItScrolling) {
    fillIconLibrary(335);
    launch();
    click(iconsTabX, iconsTabY);
    std::this_thread::sleep_for(2s);
    // The blue folder, the first cell, carried to the bottom edge of the grid and held there.
    drag(267, 190, 0, 305, 10, true);
    // The top of the page, far from where the held icon takes its place among the others.
    const auto resting = shown(gridX, 55, gridWidth, 150);
    EXPECT_TRUE(testsupport::eventually(
        [&] { return differingPixels(shown(gridX, 55, gridWidth, 150), resting) > 2000; }, 3s))
        << "the grid stood still under the resting drag";
    keepFrame("autoscroll");
    // Let go: the grid comes to rest, however long each step of the scrolling takes (the drop
    // settles first), long before it could have scrolled to the end of the library.
    desktop_->xdotool("mouseup 1");
    const auto still = [&] {
        const auto before = shown(gridX, 55, gridWidth, 150);
        std::this_thread::sleep_for(300ms);
        return differingPixels(shown(gridX, 55, gridWidth, 150), before) < 50;
    };
    EXPECT_TRUE(testsupport::eventually(still, 4s)) << "the grid kept scrolling after the button was let go";
}

} // namespace
