// The sheets of the real application (the first-run introduction and the delete confirmation)
// on desktops of their own under each window manager the tests use and under none: each shows
// over the settings window, stays over it when the window is clicked, holds the window's input
// while it is up, and gives the keyboard back to the window when it closes. What the X screen
// shows is read back from the server; copies are kept in the build folder as
// e2e-sheet-<desktop>-*.png to look at.
#include "ScreenCapture.h"

#include "platform/appkit/images/IcnsImage.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int titleArea = 28;

/// A sheet of the app as a test finds it: its width, and a row of it (from its top left, in
/// points) that is mostly of one telling colour, such as a tinted button.
struct SheetMark {
    int width = 0;
    int rowY = 0;
    int fromX = 0, toX = 0;
    std::function<bool(ui::RGBA)> isMarkColor;
};

// The first-run introduction, 420 by 480 points: the first step's blue "Continue" button.
constexpr int introductionHeight = 480;
const SheetMark introduction{420, 424, 120, 360, [](ui::RGBA c) { return c.blue > 0.7 && c.red < 0.35; }};
// A point of its forward button ("Continue", then "Get Started"), inside it whether or not
// "Back" stands beside it.
constexpr int forwardX = 300, forwardY = 424;

// The delete confirmation, 260 points wide: its red "Delete" button, and its "Cancel" button.
const SheetMark deleteAlert{260, 90, 150, 220, [](ui::RGBA c) { return c.red > 0.8 && c.green < 0.45; }};
constexpr int cancelX = 73, cancelY = 90;

struct Place {
    double x = 0, y = 0; // the sheet's top left on the screen, in pixels
    double scale = 1;
    int screenX(double points) const { return int(x + points * scale); }
    int screenY(double points) const { return int(y + points * scale); }
};

/// Whether `mark` is drawn where the sheet placed at `sheet` should show it, sampled by
/// `colorAt` (screen or frame pixels).
bool shows(const SheetMark& mark, const Place& sheet, const std::function<ui::RGBA(int, int)>& colorAt) {
    int matching = 0, samples = 0;
    for (double x = mark.fromX; x <= mark.toX; x += 4, ++samples)
        matching += mark.isMarkColor(colorAt(sheet.screenX(x), sheet.screenY(mark.rowY)));
    return matching > samples * 3 / 4;
}

std::optional<ui::Bitmap> readFrame(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty())
        return std::nullopt;
    return appkit::decodePNG(bytes);
}

ui::RGBA bitmapColor(const ui::Bitmap& bitmap, int x, int y) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return {0, 0, 0, 0};
    const uint32_t v = bitmap.pixels[std::size_t(y) * bitmap.width + x];
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, (v >> 24) / 255.0};
}

struct Desktop {
    std::string windowManager;
    int scale = 1;
};

std::string caseName(const testing::TestParamInfo<Desktop>& info) {
    const std::string manager = info.param.windowManager.empty()
                                    ? std::string("noWindowManager")
                                    : testsupport::caseName(info.param.windowManager);
    return info.param.scale == 1 ? manager : manager + "AtScale" + std::to_string(info.param.scale);
}

class SheetOnDesktop : public testing::TestWithParam<Desktop> {
  protected:
    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
    }

    /// Starts the app; a first launch (nothing in the defaults suite) attaches the introduction
    /// at once.
    void launch(bool introductionSeen) {
        if (introductionSeen) {
            testsupport::ScopedEnvironment data("XDG_DATA_HOME", (home.path() / "data").string());
            foundation::UserDefaults::suite("group.pelmo.folder")->set(true, "tarnu_onboarding_completed");
        }
        app = desktop.launch({TARNU_BINARY_DIR "/tarnu"}, {{"XDG_DATA_HOME", home.path() / "data"},
                                                           {"XDG_CONFIG_HOME", home.path() / "config"},
                                                           {"HOME", home.path()},
                                                           {"TARNU_SCALE", std::to_string(scale())},
                                                           {"TARNU_SCREENSHOT", frames.string()}});
        ASSERT_GT(app, 0);
        window = desktop.waitForWindow("^Folder$", 30s);
        ASSERT_TRUE(window) << "no settings window on " << desktop.display();
    }

    int scale() const { return GetParam().scale; }

    /// The window's place and size on the screen, in pixels.
    std::array<int, 4> geometry() const { return desktop.geometry(*window).value_or(std::array<int, 4>{}); }

    /// A point of the window (in points from its top left) on the screen.
    std::pair<int, int> inWindow(double x, double y) const {
        const auto g = geometry();
        return {int(g[0] + x * scale()), int(g[1] + y * scale())};
    }

    /// Where a sheet `width` points wide, `gap` points below the window's top, is on the screen.
    Place sheetPlace(int width, int gap = titleArea) const {
        const auto g = geometry();
        return {g[0] + std::round((g[2] / double(scale()) - width) / 2) * scale(),
                g[1] + gap * double(scale()), double(scale())};
    }

    bool screenShows(const SheetMark& mark, const Place& sheet, const std::string& keepAs) const {
        const auto g = geometry();
        const auto screen = e2e::captureScreen(desktop.display(), g[0], g[1], g[2], g[3]);
        if (!screen)
            return false;
        screen->writePNG(fs::path(TARNU_BINARY_DIR) / ("e2e-sheet-" + name() + "-" + keepAs + ".png"));
        return shows(mark, sheet, [&](int x, int y) { return screen->at(x, y); });
    }

    /// Whether the window's own last frame shows `mark` (the frame is the window's drawing, with
    /// the window's top left at pixel 0, 0).
    bool frameShows(const SheetMark& mark, const Place& sheet) const {
        const auto frame = readFrame(frames);
        const auto g = geometry();
        if (!frame)
            return false;
        return shows(mark, sheet, [&](int x, int y) { return bitmapColor(*frame, x - g[0], y - g[1]); });
    }

    void clickAt(std::pair<int, int> point) const {
        // No --sync: it waits for a move, and a second click on the same spot makes none. The
        // server takes the move before the click all the same.
        desktop.xdotool("mousemove " + std::to_string(point.first) + " " + std::to_string(point.second) +
                        " click 1");
    }

    /// A click on the window's sidebar, beside any sheet.
    void clickBesideTheSheet() const {
        clickAt(inWindow(40, 300));
        std::this_thread::sleep_for(800ms);
    }

    /// Command-W (Ctrl-W here) closes the window, which quits: the keyboard reaches it.
    void expectTheKeyboardClosesTheWindow() {
        desktop.xdotool("key ctrl+w");
        EXPECT_TRUE(testsupport::eventually(
            [&] { return desktop.xdotool("search --onlyvisible --name '^Folder$'") != 0; }, 10s))
            << "Ctrl-W went nowhere after the sheet closed";
        // Ending a process under the leak checker can take a while on a loaded machine.
        EXPECT_TRUE(desktop.waitForExit(app, 60s)) << "the application kept running without its window";
    }

    std::string name() const { return caseName({GetParam(), 0}); }

    testsupport::DesktopSession desktop{{.windowManager = GetParam().windowManager}};
    testsupport::TemporaryFolder home;
    fs::path frames = home.path() / "frame.png";
    pid_t app = -1;
    std::optional<unsigned long> window;
};

TEST_P(SheetOnDesktop, introductionStaysOverItsWindowAndGivesTheKeyboardBackWhenItCloses) {
    launch(false);
    // The window's height with the sheet: grown to hold it under the title area, within the
    // 1000-pixel screen (at scale 2 that is 500 points, and the sheet moves up to fit).
    const int heightWithSheet = std::min(titleArea + introductionHeight, 1000 / scale());
    const int gap = heightWithSheet - introductionHeight;
    ASSERT_TRUE(testsupport::eventually(
        [&] { return screenShows(introduction, sheetPlace(introduction.width, gap), "shown"); }, 30s))
        << "the introduction never showed on the screen";
    // The 500-point window grew to hold the 480-point sheet below its title area, and stays on
    // the screen.
    const auto grown = geometry();
    EXPECT_EQ(grown[3], heightWithSheet * scale());
    EXPECT_GE(grown[1], 0);
    EXPECT_LE(grown[1] + grown[3], 1000);
    const Place sheet = sheetPlace(introduction.width, gap);
    EXPECT_TRUE(frameShows(introduction, sheet)) << "the window draws it itself";

    // A click on the window beside the sheet: the window comes forward with the sheet still
    // over it.
    clickBesideTheSheet();
    EXPECT_TRUE(screenShows(introduction, sheet, "after-click")) << "the sheet fell behind its window";
    EXPECT_TRUE(frameShows(introduction, sheet));

    // Through the five steps: "Continue" four times, then "Get Started" closes the sheet. Each
    // step tints the button its own colour; the next click waits until the step has settled.
    const auto forward = [&] {
        const auto frame = readFrame(frames);
        const auto g = geometry();
        return frame ? bitmapColor(*frame, sheet.screenX(forwardX) - g[0], sheet.screenY(forwardY) - g[1])
                     : ui::RGBA{};
    };
    const auto same = [](ui::RGBA a, ui::RGBA b) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) < 0.06;
    };
    const auto settled = [&] {
        ui::RGBA last = forward();
        testsupport::eventually(
            [&] {
                std::this_thread::sleep_for(300ms);
                const ui::RGBA now = forward();
                return same(std::exchange(last, now), now);
            },
            10s);
        return last;
    };
    for (int step = 0; step < 5; ++step) {
        const ui::RGBA before = settled();
        clickAt({sheet.screenX(forwardX), sheet.screenY(forwardY)});
        EXPECT_TRUE(testsupport::eventually([&] { return !same(forward(), before); }, 10s))
            << "step " << step << " stayed";
    }
    const auto tinted = [](ui::RGBA c) {
        return std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) > 0.35;
    };
    EXPECT_TRUE(testsupport::eventually([&] { return !tinted(settled()); }, 10s))
        << "the sheet did not close";
    EXPECT_TRUE(testsupport::eventually([&] { return geometry()[3] == 500 * scale(); }, 10s))
        << "the window kept the size it took for the sheet";
    EXPECT_FALSE(screenShows(introduction, sheet, "closed"));
    expectTheKeyboardClosesTheWindow();
}

TEST_P(SheetOnDesktop, theWindowResizesFromItsCornerWhileTheIntroductionIsShown) {
    launch(false);
    const int heightWithSheet = std::min(titleArea + introductionHeight, 1000 / scale());
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            return screenShows(introduction,
                               sheetPlace(introduction.width, heightWithSheet - introductionHeight),
                               "before-resize");
        },
        30s))
        << "the introduction never showed on the screen";
    const auto start = geometry();
    // The bottom-right corner pulled out by 40 by 30 points, with absolute pointer motion in
    // steps as a hand would make it.
    const int fromX = start[0] + start[2] - 2, fromY = start[1] + start[3] - 2;
    const int dx = 40 * scale(), dy = 30 * scale();
    desktop.xdotool("mousemove --sync " + std::to_string(fromX) + " " + std::to_string(fromY));
    desktop.xdotool("mousedown 1");
    for (int step = 1; step <= 8; ++step) {
        desktop.xdotool("mousemove --sync " + std::to_string(fromX + dx * step / 8) + " " +
                        std::to_string(fromY + dy * step / 8));
        std::this_thread::sleep_for(40ms);
    }
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("mouseup 1");
    EXPECT_TRUE(testsupport::eventually(
        [&] {
            const auto now = geometry();
            return now[2] == start[2] + dx && now[3] == start[3] + dy;
        },
        5s))
        << "the window stayed " << geometry()[2] << "x" << geometry()[3];
    const auto resized = geometry();
    EXPECT_EQ(resized[0], start[0]); // the top-left corner stays
    EXPECT_EQ(resized[1], start[1]);
    // The sheet stays attached, centred below the title area of the wider window.
    EXPECT_TRUE(testsupport::eventually(
        [&] {
            return screenShows(introduction,
                               sheetPlace(introduction.width, heightWithSheet - introductionHeight),
                               "resized");
        },
        5s))
        << "the sheet did not follow the window";
}

TEST_P(SheetOnDesktop, deleteAlertStaysOverItsWindowAndGivesTheKeyboardBackWhenItCloses) {
    launch(true);
    // The Icons tab, then the delete button of the first icon, which shows when it is hovered.
    ASSERT_TRUE(testsupport::eventually([&] { return fs::exists(frames); }, 30s));
    clickAt(inWindow(70, 116));
    std::this_thread::sleep_for(1s);
    const auto icon = inWindow(266, 186), deleteButton = inWindow(292, 160);
    desktop.xdotool("mousemove " + std::to_string(icon.first) + " " + std::to_string(icon.second));
    std::this_thread::sleep_for(500ms);
    clickAt(deleteButton);
    const Place alert = sheetPlace(deleteAlert.width);
    ASSERT_TRUE(testsupport::eventually([&] { return screenShows(deleteAlert, alert, "alert"); }, 10s))
        << "no alert on the screen";
    EXPECT_TRUE(frameShows(deleteAlert, alert)) << "the window draws it itself";

    clickBesideTheSheet();
    EXPECT_TRUE(screenShows(deleteAlert, alert, "alert-after-click")) << "the alert fell behind its window";

    clickAt({alert.screenX(cancelX), alert.screenY(cancelY)});
    EXPECT_TRUE(testsupport::eventually([&] { return !frameShows(deleteAlert, alert); }, 10s))
        << "the alert did not close";
    EXPECT_FALSE(screenShows(deleteAlert, alert, "alert-closed"));
    expectTheKeyboardClosesTheWindow();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SheetOnDesktop,
                         testing::Values(Desktop{""}, Desktop{"metacity"}, Desktop{"openbox"}), caseName);

} // namespace
