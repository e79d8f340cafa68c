// The real application from the keyboard: Return and Escape answer its delete confirmation,
// and Tab reaches the launch-at-login switch, which Space flips.
#include "platform/foundation/UserDefaults.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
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

    void launch() {
        const pid_t app =
            desktop.launch({TARNU_BINARY_DIR "/tarnu"}, {{"XDG_DATA_HOME", home.path() / "data"},
                                                         {"XDG_CONFIG_HOME", home.path() / "config"},
                                                         {"HOME", home.path()},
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

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyboardInTheApp, testing::Values("", "metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? std::string("noWindowManager")
                                                        : testsupport::caseName(param.param);
                         });

} // namespace
