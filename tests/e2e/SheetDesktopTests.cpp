// The first-run introduction of the real application, a sheet, on desktops of their own under
// each window manager the tests use and under none: it shows over the settings window, stays
// over it when the window is clicked, holds the window's input while it is up, and gives the
// keyboard back to the window when it closes. What the X screen shows is read back from the
// server; copies are kept in the build folder as e2e-sheet-<desktop>-*.png to look at.
#include "ScreenCapture.h"

#include "platform/appkit/IcnsImage.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The introduction's size and place in the window, in points.
constexpr int sheetWidth = 420, sheetHeight = 480;
constexpr int titleArea = 28;
// A point of its forward button ("Continue", then "Get Started") from the sheet's top left,
// inside the button whether or not "Back" stands beside it.
constexpr int forwardX = 300, forwardY = 424;

struct Place {
    double x = 0, y = 0; // the sheet's top left on the screen, in pixels
    double scale = 1;
    int screenX(double points) const { return int(x + points * scale); }
    int screenY(double points) const { return int(y + points * scale); }
};

/// Whether the first step's blue forward button is drawn where the sheet should be, sampled
/// along its row by `colorAt` (screen or frame pixels).
bool showsForwardButton(const Place& sheet, const std::function<ui::RGBA(int, int)>& colorAt) {
    int blue = 0, samples = 0;
    for (double x = 120; x <= 360; x += 4, ++samples) {
        const ui::RGBA c = colorAt(sheet.screenX(x), sheet.screenY(forwardY));
        blue += c.blue > 0.7 && c.red < 0.35;
    }
    return blue > samples * 3 / 4;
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

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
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

class OnboardingSheetOnDesktop : public testing::TestWithParam<Desktop> {
  protected:
    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
        // A first launch: nothing in the defaults suite, so the introduction is attached at once.
        app = desktop.launch({TARNU_BINARY_DIR "/tarnu"}, {{"XDG_DATA_HOME", home.path() / "data"},
                                                           {"XDG_CONFIG_HOME", home.path() / "config"},
                                                           {"HOME", home.path()},
                                                           {"TARNU_SCALE", std::to_string(GetParam().scale)},
                                                           {"TARNU_SCREENSHOT", frames.string()}});
        ASSERT_GT(app, 0);
        window = desktop.waitForWindow("^Folder$", 30s);
        ASSERT_TRUE(window) << "no settings window on " << desktop.display();
    }

    /// The window's height with the sheet: grown to hold it under the title area, within the
    /// 1000-pixel screen (at scale 2 that is 500 points, and the sheet moves up to fit).
    int heightWithSheet() const { return std::min(titleArea + sheetHeight, 1000 / GetParam().scale); }

    /// Where the sheet is on the screen, from the window's geometry now.
    Place sheetPlace() const {
        const int gap = heightWithSheet() - sheetHeight;
        const auto g = desktop.geometry(*window);
        if (!g)
            return {};
        const double scale = GetParam().scale;
        return {(*g)[0] + std::round(((*g)[2] / scale - sheetWidth) / 2) * scale, (*g)[1] + gap * scale,
                scale};
    }

    bool screenShowsSheet(const Place& sheet, const std::string& keepAs) const {
        const auto g = desktop.geometry(*window);
        const auto screen =
            g ? e2e::captureScreen(desktop.display(), (*g)[0], (*g)[1], (*g)[2], (*g)[3]) : std::nullopt;
        if (!screen)
            return false;
        screen->writePNG(fs::path(TARNU_BINARY_DIR) / ("e2e-sheet-" + name() + "-" + keepAs + ".png"));
        return showsForwardButton(sheet, [&](int x, int y) { return screen->at(x, y); });
    }

    /// Whether the window's own last frame shows the sheet (the frame is the window's drawing,
    /// with the window's top left at pixel 0, 0).
    bool frameShowsSheet(const Place& sheet) const {
        const auto frame = readFrame(frames);
        const auto g = desktop.geometry(*window);
        if (!frame || !g)
            return false;
        return showsForwardButton(
            sheet, [&](int x, int y) { return bitmapColor(*frame, x - (*g)[0], y - (*g)[1]); });
    }

    void clickAt(int x, int y) const {
        // No --sync: it waits for a move, and a second click on the same spot makes none. The
        // server takes the move before the click all the same.
        desktop.xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    std::string name() const { return caseName({GetParam(), 0}); }

    testsupport::DesktopSession desktop{{.windowManager = GetParam().windowManager}};
    testsupport::TemporaryFolder home;
    fs::path frames = home.path() / "frame.png";
    pid_t app = -1;
    std::optional<unsigned long> window;
};

TEST_P(OnboardingSheetOnDesktop, staysOverItsWindowAndGivesTheKeyboardBackWhenItCloses) {
    ASSERT_TRUE(waitUntil([&] { return frameShowsSheet(sheetPlace()); }, 30s))
        << "the introduction never showed";
    // The 500-point window grew to hold the 480-point sheet below its title area, and stays on
    // the screen.
    const auto grown = desktop.geometry(*window);
    ASSERT_TRUE(grown);
    EXPECT_EQ((*grown)[3], heightWithSheet() * GetParam().scale);
    EXPECT_GE((*grown)[1], 0);
    EXPECT_LE((*grown)[1] + (*grown)[3], 1000);
    const Place sheet = sheetPlace();
    EXPECT_TRUE(waitUntil([&] { return screenShowsSheet(sheet, "shown"); }, 10s)) << "not on the screen";

    // A click on the window's sidebar, beside the sheet: the window comes forward with the sheet
    // still over it.
    const Place beside = sheetPlace();
    clickAt(int((*grown)[0] + 40 * GetParam().scale), int((*grown)[1] + 300 * GetParam().scale));
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(screenShowsSheet(beside, "after-click")) << "the sheet fell behind its window";
    EXPECT_TRUE(frameShowsSheet(beside));

    // Through the five steps: "Continue" four times, then "Get Started" closes the sheet.
    for (int step = 0; step < 5; ++step) {
        clickAt(sheet.screenX(forwardX), sheet.screenY(forwardY));
        std::this_thread::sleep_for(700ms);
    }
    EXPECT_TRUE(waitUntil([&] { return !frameShowsSheet(sheet); }, 10s)) << "the sheet did not close";
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto g = desktop.geometry(*window);
            return g && (*g)[3] == 500 * GetParam().scale;
        },
        10s))
        << "the window kept the size it took for the sheet";
    EXPECT_FALSE(screenShowsSheet(sheet, "closed"));

    // The keyboard is the window's again: Command-W (Ctrl-W here) closes it, which quits.
    desktop.xdotool("key ctrl+w");
    int status = 0;
    EXPECT_TRUE(desktop.waitForExit(app, 10s, &status)) << "Ctrl-W went nowhere after the sheet closed";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, OnboardingSheetOnDesktop,
                         testing::Values(Desktop{""}, Desktop{"metacity"}, Desktop{"openbox"}, Desktop{"", 2},
                                         Desktop{"metacity", 2}),
                         caseName);

} // namespace
