// The real application from the keyboard: Return and Escape answer its delete confirmation,
// Tab reaches the launch-at-login switch, which Space flips, the page scrolls to show the
// control Tab lands on, and the focus ring leaves and comes back with the keyboard focus, and
// with the window's key state when an alert over it closes.
#include "platform/foundation/UserDefaults.h"
#include "tests/e2e/ScreenCapture.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Where things are in the settings window (points from its top-left corner at scale 1).
constexpr int iconsTabX = 70, iconsTabY = 117;
constexpr int firstCellX = 267, firstCellY = 195;
constexpr int deleteButtonX = 287, deleteButtonY = 166; // shown while the cell is hovered

class KeyboardInTheApp : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
        foundation::UserDefaults::suite("group.pelmo.folder")->set(true, "tarnu_onboarding_completed");
    }

    fs::path iconsFolder() const { return home.path() / "data/group-containers/group.pelmo.folder/Icons"; }
    fs::path autostartEntry() const { return home.path() / "config/autostart/tarnu.desktop"; }

    void addIcon(const std::string& name) {
        fs::create_directories(iconsFolder());
        std::ofstream(iconsFolder() / name) << "not an image";
    }
    std::size_t iconCount() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(iconsFolder()))
            count += entry.path().extension() == ".icns";
        return count;
    }

    void launch(const std::string& tab = "General") {
        const pid_t app =
            desktop.launch({TARNU_BINARY_DIR "/tarnu"}, {{"XDG_DATA_HOME", home.path() / "data"},
                                                         {"XDG_CONFIG_HOME", home.path() / "config"},
                                                         {"HOME", home.path()},
                                                         {"TARNU_TAB", tab},
                                                         {"TARNU_SCREENSHOT", screenshot()}});
        ASSERT_GT(app, 0);
        window = desktop.waitForWindow("^Folder$", 20s);
        ASSERT_TRUE(window) << "no settings window on " << desktop.display();
        desktop.xdotool("windowfocus --sync " + std::to_string(*window));
        std::this_thread::sleep_for(500ms); // the first frame
    }
    std::string screenshot() const { return (home.path() / "frame.png").string(); }

    void moveTo(int x, int y) const {
        desktop.xdotool("mousemove --window " + std::to_string(*window) + " " + std::to_string(x) + " " +
                        std::to_string(y));
        std::this_thread::sleep_for(200ms);
    }
    void clickAt(int x, int y) const {
        moveTo(x, y);
        desktop.xdotool("click 1");
        std::this_thread::sleep_for(300ms);
    }
    void key(const std::string& keys) const {
        desktop.xdotool("key --delay 150 " + keys);
        std::this_thread::sleep_for(300ms);
    }

    static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
        return testsupport::eventually(condition, timeout);
    }

    /// Hovers the first icon and presses its delete button, which asks before deleting.
    void askToDeleteTheFirstIcon() {
        clickAt(iconsTabX, iconsTabY);
        moveTo(firstCellX, firstCellY);
        clickAt(deleteButtonX, deleteButtonY);
        std::this_thread::sleep_for(500ms); // the confirmation comes up
    }

    /// The Grant Access button on the screen, found by its orange fill in the right half of the
    /// window (the warning sign beside the row is orange too, at the left): x, y, width, height.
    std::optional<std::array<int, 4>> grantAccessButton(const e2e::ScreenImage& screen) const {
        int minX = screen.x + screen.width, minY = screen.y + screen.height, maxX = -1, maxY = -1;
        for (int y = screen.y; y < screen.y + screen.height; ++y)
            for (int x = screen.x + screen.width / 2; x < screen.x + screen.width; ++x)
                if (const ui::RGBA c = screen.at(x, y);
                    c.red > 0.9 && c.green > 0.45 && c.green < 0.7 && c.blue < 0.25) {
                    minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
        if (maxX < 0)
            return std::nullopt;
        return std::array<int, 4>{minX, minY, maxX - minX + 1, maxY - minY + 1};
    }

    /// Pixels of the focus ring within a few pixels outside `box`: the ring takes the button's
    /// orange tint at half strength, paler than its fill. The fill's own smoothed edge, one
    /// pixel round the box, is as pale: it does not count.
    static int focusRingPixelsAround(const e2e::ScreenImage& screen, const std::array<int, 4>& box) {
        int count = 0;
        for (int y = box[1] - 5; y < box[1] + box[3] + 5; ++y)
            for (int x = box[0] - 5; x < box[0] + box[2] + 5; ++x) {
                const bool inside =
                    x >= box[0] - 1 && x <= box[0] + box[2] && y >= box[1] - 1 && y <= box[1] + box[3];
                if (const ui::RGBA c = screen.at(x, y); !inside && c.blue > 0.3 && c.red - c.blue > 0.25)
                    ++count;
            }
        return count;
    }

    /// Gives the keyboard to window `id`: the window manager activates it, or with none the
    /// focus is set on it directly.
    void focusWindow(unsigned long id) const {
        desktop.xdotool((GetParam().empty() ? "windowfocus --sync " : "windowactivate --sync ") +
                        std::to_string(id));
    }

    /// Whether the close button at the window's top-left corner shows its red, active look.
    bool looksActive(const e2e::ScreenImage& screen) const {
        const ui::RGBA c = screen.at(screen.x + 13, screen.y + 14);
        return c.red > 0.8 && c.green < 0.5 && c.blue < 0.5;
    }

    std::optional<e2e::ScreenImage> captureWindow() const {
        const auto g = desktop.geometry(*window);
        return g ? e2e::captureScreen(desktop.display(), (*g)[0], (*g)[1], (*g)[2], (*g)[3]) : std::nullopt;
    }

    testsupport::DesktopSession desktop{{.windowManager = GetParam()}};
    testsupport::TemporaryFolder home;
    testsupport::ScopedEnvironment data{"XDG_DATA_HOME", (home.path() / "data").string()};
    std::optional<unsigned long> window;
};

TEST_P(KeyboardInTheApp, ReturnConfirmsTheDeletionAndEscapeKeepsTheIcon) {
    addIcon("Alpha.icns");
    addIcon("Beta.icns");
    launch();
    askToDeleteTheFirstIcon();
    key("Escape");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(iconCount(), 2u) << "Escape cancels";

    askToDeleteTheFirstIcon();
    key("Return");
    EXPECT_TRUE(eventually([&] { return iconCount() == 1; })) << "Return deletes";
    EXPECT_FALSE(fs::exists(iconsFolder() / "Alpha.icns"));
    EXPECT_TRUE(fs::exists(iconsFolder() / "Beta.icns"));
}

TEST_P(KeyboardInTheApp, TabReachesTheLaunchAtLoginSwitchAndSpaceFlipsIt) {
    launch();
    ASSERT_FALSE(fs::exists(autostartEntry()));
    // In order: the three sidebar tabs, the Full Disk Access button, then the switch.
    key("Tab Tab Tab Tab Tab");
    key("space");
    EXPECT_TRUE(eventually([&] { return fs::exists(autostartEntry()); }))
        << "the login item was not registered";
    key("space");
    EXPECT_TRUE(eventually([&] { return !fs::exists(autostartEntry()); }))
        << "the login item was not removed";
}

TEST_P(KeyboardInTheApp, TabOnTheScrolledGeneralPageScrollsTheFocusedButtonIntoView) {
    launch();
    // A short window scrolled down with the wheel: the Full Disk Access row is out of sight.
    desktop.xdotool("windowsize " + std::to_string(*window) + " 650 300");
    std::this_thread::sleep_for(1s);
    moveTo(450, 250);
    for (int i = 0; i < 15; ++i)
        desktop.xdotool("click 5");
    std::this_thread::sleep_for(1s);
    const auto scrolled = captureWindow();
    ASSERT_TRUE(scrolled);
    ASSERT_FALSE(grantAccessButton(*scrolled)) << "the page did not scroll: nothing to check";
    // The three sidebar tabs, then the Grant Access button: the page scrolls back to it, and
    // its focus ring shows.
    key("Tab Tab Tab Tab");
    std::optional<e2e::ScreenImage> shown;
    std::optional<std::array<int, 4>> button;
    EXPECT_TRUE(eventually([&] {
        shown = captureWindow();
        button = shown ? grantAccessButton(*shown) : std::nullopt;
        return button && focusRingPixelsAround(*shown, *button) > 100;
    })) << "no focused Grant Access button in sight";
    if (shown)
        shown->writePNG(fs::path(TARNU_BINARY_DIR) / ("e2e-keyboard-scrolled-tab-" + GetParam() + ".png"));
}

TEST_P(KeyboardInTheApp, TheFocusRingLeavesWithTheKeyboardAndComesBackWithIt) {
    launch();
    key("Tab Tab Tab Tab"); // the three sidebar tabs, then the Grant Access button
    std::optional<e2e::ScreenImage> shown;
    std::optional<std::array<int, 4>> button;
    ASSERT_TRUE(eventually([&] {
        shown = captureWindow();
        button = shown ? grantAccessButton(*shown) : std::nullopt;
        return button && looksActive(*shown) && focusRingPixelsAround(*shown, *button) > 100;
    })) << "no focus ring to begin with";
    // Where the button was while the window was key: dimmed, its fill no longer shows its edges.
    const std::array<int, 4> box = *button;
    const int ringPixels = focusRingPixelsAround(*shown, box);
    const auto ringShows = [&] {
        shown = captureWindow();
        return shown && looksActive(*shown) && focusRingPixelsAround(*shown, box) > ringPixels * 3 / 4;
    };
    const auto ringGone = [&] {
        shown = captureWindow();
        return shown && !looksActive(*shown) && focusRingPixelsAround(*shown, box) < ringPixels / 4;
    };
    const auto keep = [&](const std::string& name) {
        if (shown)
            shown->writePNG(
                fs::path(TARNU_BINARY_DIR) /
                ("e2e-keyboard-ring-" + name + "-" + (GetParam().empty() ? "none" : GetParam()) + ".png"));
    };
    const auto seen = [&] {
        return "(ring pixels " + (shown ? std::to_string(focusRingPixelsAround(*shown, box)) : "-") + " of " +
               std::to_string(ringPixels) + ", active look " + (shown && looksActive(*shown) ? "yes" : "no") +
               ")";
    };

    desktop.launch({"xmessage", "-geometry", "+0+600", "another application"});
    const auto other = desktop.waitForWindow("^xmessage$", 10s);
    ASSERT_TRUE(other);
    // Twice away and back: the ring follows every change of key window, not just the first.
    for (int round = 1; round <= 2; ++round) {
        focusWindow(*other);
        const bool left = eventually(ringGone);
        keep("away");
        ASSERT_TRUE(left) << "round " << round << ": the ring stayed while another window had the keyboard "
                          << seen();
        focusWindow(*window);
        EXPECT_TRUE(eventually(ringShows)) << "round " << round << ": the ring did not come back " << seen();
        keep("back");
    }
}

TEST_P(KeyboardInTheApp, TheFocusRingComesBackWhenTheUpdateCheckAlertCloses) {
    launch("More");
    // Accent-blue pixels round the Check for Updates row (window points 215-635 by 278-298):
    // only its focus ring is blue there.
    const auto ringPixels = [](const e2e::ScreenImage& screen) {
        int count = 0;
        for (int y = screen.y + 272; y < screen.y + 305; ++y)
            for (int x = screen.x + 208; x < screen.x + 642; ++x)
                if (const ui::RGBA c = screen.at(x, y);
                    c.blue > 0.8 && c.red < 0.65 && c.blue - c.green > 0.2)
                    ++count;
        return count;
    };
    std::optional<e2e::ScreenImage> shown;
    // The three sidebar tabs, the two links, then Check for Updates.
    key("Tab Tab Tab Tab Tab Tab");
    ASSERT_TRUE(eventually([&] {
        shown = captureWindow();
        return shown && looksActive(*shown) && ringPixels(*shown) > 300;
    })) << "no focus ring on Check for Updates to begin with";
    // The update feed cannot be reached from the test: the check ends at once with an alert
    // saying so, which Return closes. The button keeps the keyboard, and shows it again.
    key("space");
    ASSERT_TRUE(eventually([&] {
        shown = captureWindow();
        return shown && ringPixels(*shown) < 50;
    })) << "no alert took the keyboard";
    std::this_thread::sleep_for(500ms);
    key("Return");
    const bool ringBack = eventually([&] {
        shown = captureWindow();
        return shown && looksActive(*shown) && ringPixels(*shown) > 300;
    });
    if (shown)
        shown->writePNG(fs::path(TARNU_BINARY_DIR) / ("e2e-keyboard-update-alert-closed-" +
                                                      (GetParam().empty() ? "none" : GetParam()) + ".png"));
    EXPECT_TRUE(ringBack) << "after the alert closed: " << (shown ? ringPixels(*shown) : -1)
                          << " ring pixels";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyboardInTheApp, testing::Values("", "metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? std::string("noWindowManager")
                                                        : testsupport::caseName(param.param);
                         });

} // namespace
