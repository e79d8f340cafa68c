// The platform's services in the real application, each on a desktop of its own: the file
// chooser (zenity, attached to the window, which keeps drawing while it is open), the alert
// when no chooser can run, the alert for an address nothing can open, and the eyedropper of
// the kit's colour editor picking a colour from another window on the screen.
#include "ColourWindow.h"

#include "platform/foundation/UserDefaults.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

using testsupport::eventually;

class ServicesDesktop : public ::testing::Test {
  protected:
    explicit ServicesDesktop(testsupport::DesktopOptions options = {}) : desktop(std::move(options)) {}

    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
    }

    // The real application as a returning user (no introduction over the window) on `tab`,
    // its standard error kept in `log()`.
    pid_t launchApp(const std::string& tab, std::map<std::string, std::string> environment = {}) {
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", (home.path() / "data").string());
        foundation::UserDefaults::suite("group.pelmo.folder")->set(true, "tarnu_onboarding_completed");
        environment.merge(std::map<std::string, std::string>{
            {"XDG_DATA_HOME", home.path() / "data"},
            {"XDG_CONFIG_HOME", home.path() / "config"},
            {"HOME", home.path()},
            {"TARNU_TAB", tab},
            {"TARNU_SCREENSHOT", frames()},
            {"DBUS_SESSION_BUS_ADDRESS", ""}, // no desktop portal on this desktop
        });
        return desktop.launch({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", TARNU_BINARY_DIR "/tarnu", log()},
                              environment);
    }
    // The same on Icons, in a session bus of its own, which starts the desktop portal when the
    // application asks.
    pid_t launchAppWithPortal() {
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", (home.path() / "data").string());
        foundation::UserDefaults::suite("group.pelmo.folder")->set(true, "tarnu_onboarding_completed");
        return desktop.launch({"dbus-run-session", "--", "/bin/sh", "-c", "exec \"$0\" 2>\"$1\"",
                               TARNU_BINARY_DIR "/tarnu", log()},
                              {{"XDG_DATA_HOME", home.path() / "data"},
                               {"XDG_CONFIG_HOME", home.path() / "config"},
                               {"HOME", home.path()},
                               {"TARNU_TAB", "Icons"},
                               {"TARNU_SCREENSHOT", frames()},
                               {"PATH", "/usr/bin:/bin"}});
    }
    std::string log() const { return home.path() / "stderr.log"; }
    std::string frames() const { return home.path() / "frames.png"; }
    std::filesystem::path iconsFolder() const {
        return home.path() / "data/group-containers/group.pelmo.folder/Icons";
    }

    unsigned long appWindow() {
        const auto window = desktop.waitForWindow("^Folder$", 20s);
        EXPECT_TRUE(window) << "no settings window";
        // The first frame is drawn: the window's content is laid out.
        EXPECT_TRUE(eventually([&] { return std::filesystem::exists(frames()); }, 10s));
        std::this_thread::sleep_for(500ms);
        return window.value_or(0);
    }
    void click(unsigned long window, int x, int y) {
        desktop.xdotool("mousemove --sync --window " + std::to_string(window) + " " + std::to_string(x) +
                        " " + std::to_string(y));
        desktop.xdotool("click 1");
    }
    // Types `file` into the chooser's location field and accepts it, until `arrived` says the
    // application took it. A busy machine can lose keys typed before the field opened, so the
    // whole entry is made again while the chooser is still there.
    bool choose(unsigned long chooser, const std::filesystem::path& file,
                const std::function<bool()>& arrived) {
        return typeIntoChooser(file, arrived, "windowfocus --sync " + std::to_string(chooser));
    }
    // The same, typed wherever the keyboard is (after `focusing`, an xdotool command, if any).
    bool typeIntoChooser(const std::filesystem::path& file, const std::function<bool()>& arrived,
                         const std::string& focusing = "") {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!focusing.empty())
                desktop.xdotool(focusing);
            desktop.xdotool("key --clearmodifiers ctrl+l");
            std::this_thread::sleep_for(500ms);
            desktop.xdotool("key --clearmodifiers ctrl+a"); // replaces what an earlier try left
            desktop.xdotool("type --delay 20 '" + file.string() + "'");
            std::this_thread::sleep_for(500ms);
            desktop.xdotool("key Return");
            if (eventually(arrived, 10s))
                return true;
        }
        return false;
    }
    bool logSays(const std::string& text) const {
        return testsupport::readFile(log()).find(text) != std::string::npos;
    }

    testsupport::DesktopSession desktop;
    testsupport::TemporaryFolder home;
};

// Where the buttons are in the 650 by 500 point settings window (drawn at 1x).
constexpr int addButtonX = 602, addButtonY = 83;            // Icons: "Add"
constexpr int settingsButtonX = 294, settingsButtonY = 464; // General: "Open System Settings"
constexpr int sidebarMoreX = 70, sidebarMoreY = 163;        // the sidebar's "More" tab
constexpr int eyedropperX = 250, eyedropperY = 356;         // the colour editor's eyedropper

} // namespace

TEST_F(ServicesDesktop, theFileChooserIsAttachedToTheWindowWhichKeepsDrawingAndItsFileJoinsTheLibrary) {
    testsupport::writeFile(home.path() / "Downloads/Picked.icns", "icns");
    const pid_t app = launchApp("Icons");
    ASSERT_GT(app, 0);
    const unsigned long window = appWindow();
    ASSERT_NE(window, 0u);
    click(window, addButtonX, addButtonY);
    const auto chooser = desktop.waitForWindow("^Select one or more .icns files$", 20s);
    ASSERT_TRUE(chooser) << "no file chooser opened: " << testsupport::readFile(log());
    // Attached to the settings window.
    char parent[32];
    std::snprintf(parent, sizeof parent, "0x%lx", window);
    std::string transientFor;
    EXPECT_TRUE(eventually(
        [&] {
            desktop.run("xprop -id " + std::to_string(*chooser) + " WM_TRANSIENT_FOR", &transientFor);
            return transientFor.find(parent) != std::string::npos;
        },
        5s))
        << transientFor;

    // Shown again while the chooser is open, the window draws itself again.
    std::filesystem::remove(frames());
    desktop.xdotool("windowunmap --sync " + std::to_string(window));
    desktop.xdotool("windowmap --sync " + std::to_string(window));
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(frames()); }, 5s))
        << "the window did not redraw";

    // A click on another tab meanwhile is refused: the window does not change. (The chooser is
    // moved aside first, so that the click reaches the settings window.)
    desktop.xdotool("windowmove --sync " + std::to_string(*chooser) + " 1150 0");
    // What the window still had to draw (shown again, restored, losing the keyboard to the
    // chooser, icons decoded) is drawn first: a frame with a blurred material takes a while here.
    EXPECT_TRUE(eventually(
        [&] {
            const auto drawn = std::filesystem::last_write_time(frames());
            std::this_thread::sleep_for(1500ms);
            return std::filesystem::last_write_time(frames()) == drawn;
        },
        20s))
        << "the window kept drawing";
    const auto drawnBefore = std::filesystem::last_write_time(frames());
    click(window, sidebarMoreX, sidebarMoreY);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(std::filesystem::last_write_time(frames()), drawnBefore) << "the window took the click";

    // Type the file's path into the chooser's location field and accept.
    EXPECT_TRUE(choose(*chooser, home.path() / "Downloads/Picked.icns", [&] {
        return std::filesystem::exists(iconsFolder() / "Picked.icns");
    })) << "the chosen file did not join the library";
}

// On a desktop whose session bus starts the XDG desktop portal, its chooser is used: attached to
// the window, with the panel's prompt on its accept button.
TEST_F(ServicesDesktop, theDesktopPortalsChooserIsUsedWhenTheSessionBusHasOne) {
    testsupport::writeFile(home.path() / "Downloads/ThroughThePortal.icns", "icns");
    const pid_t app = launchAppWithPortal();
    ASSERT_GT(app, 0);
    const unsigned long window = appWindow();
    ASSERT_NE(window, 0u);
    click(window, addButtonX, addButtonY);
    const auto chooser = desktop.waitForWindow("^Select one or more .icns files$", 30s);
    ASSERT_TRUE(chooser) << "no file chooser opened: " << testsupport::readFile(log());
    std::string owner;
    desktop.run("xprop -id " + std::to_string(*chooser) + " _NET_WM_PID", &owner);
    std::string portal;
    desktop.run("ps -o args= -p " + owner.substr(owner.rfind(' ') + 1), &portal);
    EXPECT_NE(portal.find("xdg-desktop-portal"), std::string::npos) << portal;
    char parent[32];
    std::snprintf(parent, sizeof parent, "0x%lx", window);
    std::string transientFor;
    desktop.run("xprop -id " + std::to_string(*chooser) + " WM_TRANSIENT_FOR", &transientFor);
    EXPECT_NE(transientFor.find(parent), std::string::npos) << transientFor;

    EXPECT_TRUE(choose(*chooser, home.path() / "Downloads/ThroughThePortal.icns", [&] {
        return std::filesystem::exists(iconsFolder() / "ThroughThePortal.icns");
    })) << "the chosen file did not join the library";
}

// On a screen smaller than the chooser would make itself, with a window manager or none (then the
// application does for the chooser what a window manager would), the chooser lies within the
// screen, centred over the window, and has the keyboard: a path typed and Return add the file,
// and the keyboard comes back to the window afterwards.
struct SmallScreenCase {
    std::string windowManager;
    std::string chooser; // "zenity", or "portal" for the desktop portal's
    friend void PrintTo(const SmallScreenCase& c, std::ostream* out) {
        *out << (c.windowManager.empty() ? "no window manager" : c.windowManager) << ", " << c.chooser;
    }
};

class ChooserOnASmallScreen : public ServicesDesktop, public testing::WithParamInterface<SmallScreenCase> {
  protected:
    static constexpr int screenWidth = 1280, screenHeight = 800;
    ChooserOnASmallScreen()
        : ServicesDesktop(
              {.windowManager = GetParam().windowManager, .width = screenWidth, .height = screenHeight}) {}

    // Where the window's own area lies on the screen (inside a window manager's frame, if any):
    // x, y, width, height.
    std::optional<std::array<int, 4>> areaOnScreen(unsigned long id) const {
        std::string out;
        if (desktop.run("xwininfo -id " + std::to_string(id), &out) != 0)
            return std::nullopt;
        std::array<int, 4> area{};
        const char* keys[] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
        for (int i = 0; i < 4; ++i) {
            const auto at = out.find(keys[i]);
            if (at == std::string::npos)
                return std::nullopt;
            area[i] = std::atoi(out.c_str() + at + std::string(keys[i]).size());
        }
        return area;
    }
    // The window that holds `id` (the root window for a top-level one without a frame).
    std::optional<unsigned long> parentOf(unsigned long id) const {
        std::string out;
        const std::string key = "Parent window id: ";
        if (desktop.run("xwininfo -tree -id " + std::to_string(id), &out) != 0 ||
            out.find(key) == std::string::npos)
            return std::nullopt;
        return std::stoul(out.substr(out.find(key) + key.size()), nullptr, 16);
    }
    // The keyboard is with `chooser`, or with a window inside it (a toolkit's focus window, to
    // which a window manager's focus message makes it pass the keyboard). Focus ids 0 (none) and
    // 1 (the pointer's window) name no window.
    bool keyboardIsWithin(unsigned long chooser) const {
        auto focused = desktop.focusedWindow();
        for (int depth = 0; focused && *focused > 1 && depth < 4; ++depth, focused = parentOf(*focused))
            if (*focused == chooser)
                return true;
        return false;
    }

    pid_t launchWithChooser() {
        if (GetParam().chooser != "portal")
            return launchApp("Icons");
        return launchAppWithPortal();
    }
};

TEST_P(ChooserOnASmallScreen, theChooserLiesWithinTheScreenOverTheWindowAndTakesTheKeyboard) {
    testsupport::writeFile(home.path() / "Downloads/Typed.icns", "icns");
    ASSERT_GT(launchWithChooser(), 0);
    const unsigned long window = appWindow();
    ASSERT_NE(window, 0u);
    click(window, addButtonX, addButtonY);
    const auto chooser = desktop.waitForWindow("^Select one or more .icns files$", 30s);
    ASSERT_TRUE(chooser) << "no file chooser opened: " << testsupport::readFile(log());

    const auto over = areaOnScreen(window);
    ASSERT_TRUE(over);
    std::optional<std::array<int, 4>> area;
    auto placedOverTheWindow = [&] {
        area = areaOnScreen(*chooser);
        if (!area)
            return false;
        const auto [x, y, width, height] = *area;
        const bool withinTheScreen =
            x >= 0 && y >= 0 && x + width <= screenWidth && y + height <= screenHeight;
        // Centred over the window across, where the screen leaves room (a window manager's frame
        // may shift it by its border).
        const int middle = x + width / 2, windowMiddle = (*over)[0] + (*over)[2] / 2;
        const bool roomToCentre = windowMiddle - width / 2 >= 0 && windowMiddle + width / 2 <= screenWidth;
        return withinTheScreen && (!roomToCentre || std::abs(middle - windowMiddle) <= 20);
    };
    EXPECT_TRUE(eventually(placedOverTheWindow, 5s))
        << "the chooser lies at " << (area ? (*area)[0] : -1) << "," << (area ? (*area)[1] : -1) << " "
        << (area ? (*area)[2] : -1) << "x" << (area ? (*area)[3] : -1) << " on a " << screenWidth << "x"
        << screenHeight << " screen; the window at " << (*over)[0] << "," << (*over)[1];
    EXPECT_TRUE(eventually([&] { return keyboardIsWithin(*chooser); }, 5s))
        << "the keyboard is with " << desktop.focusedWindow().value_or(0) << ", not the chooser " << *chooser;

    // Typed where the keyboard is, with no help from the test.
    EXPECT_TRUE(typeIntoChooser(home.path() / "Downloads/Typed.icns", [&] {
        return std::filesystem::exists(iconsFolder() / "Typed.icns");
    })) << "the typed file did not join the library";
    EXPECT_TRUE(eventually([&] { return desktop.focusedWindow() == window; }, 5s))
        << "the keyboard did not come back to the window: it is with " << desktop.focusedWindow().value_or(0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ChooserOnASmallScreen,
                         testing::Values(SmallScreenCase{"", "zenity"}, SmallScreenCase{"", "portal"},
                                         SmallScreenCase{"openbox", "zenity"},
                                         SmallScreenCase{"metacity", "zenity"}),
                         [](const testing::TestParamInfo<SmallScreenCase>& param) {
                             return (param.param.windowManager.empty()
                                         ? std::string("noWindowManager")
                                         : testsupport::caseName(param.param.windowManager)) +
                                    "_" + param.param.chooser;
                         });

TEST_F(ServicesDesktop, withNoChooserToRunAnAlertSaysWhatIsMissing) {
    const pid_t app = launchApp("Icons", {{"PATH", home.path() / "empty"}});
    ASSERT_GT(app, 0);
    const unsigned long window = appWindow();
    ASSERT_NE(window, 0u);
    click(window, addButtonX, addButtonY);
    EXPECT_TRUE(eventually([&] { return logSays("No file chooser is available."); }, 10s))
        << testsupport::readFile(log());
    EXPECT_TRUE(logSays("zenity"));
}

TEST_F(ServicesDesktop, anAddressNothingOpensIsNamedInAnAlert) {
    const pid_t app = launchApp("General");
    ASSERT_GT(app, 0);
    const unsigned long window = appWindow();
    ASSERT_NE(window, 0u);
    click(window, settingsButtonX, settingsButtonY);
    EXPECT_TRUE(eventually(
        [&] {
            return logSays("There is no application set to open the URL \u201c"
                           "x-apple.systempreferences:com.apple.ExtensionsPreferences\u201d.");
        },
        15s))
        << testsupport::readFile(log());
}

TEST_F(ServicesDesktop, theColourEditorsEyedropperPicksAColourFromTheScreenAndEscapeCancels) {
    const std::string colourFile = home.path() / "colour.txt";
    const pid_t editor =
        desktop.launch({TARNU_BINARY_DIR "/tests/colour_editor_window"}, {{"TARNU_COLOUR_FILE", colourFile}});
    ASSERT_GT(editor, 0);
    const auto window = desktop.waitForWindow("^Colour editor$", 20s);
    ASSERT_TRUE(window) << "no colour editor window";
    std::this_thread::sleep_for(1s);
    e2e::ColourWindow known(desktop.display(), 900, 400, 0x3366CC);
    ASSERT_TRUE(known.shown());
    auto colour = [&] { return testsupport::readFile(colourFile); };

    // Escape ends a sampling without a colour.
    click(*window, eyedropperX, eyedropperY);
    ASSERT_TRUE(desktop.waitForWindow("^Colour sampler$", 10s)) << "no loupe";
    desktop.xdotool("mousemove --sync 960 460");
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Escape");
    EXPECT_TRUE(eventually([&] { return !desktop.waitForWindow("^Colour sampler$", 0ms); }, 5s));
    EXPECT_EQ(colour().find("#3366CC"), std::string::npos);

    // A click picks the colour under the pointer.
    click(*window, eyedropperX, eyedropperY);
    ASSERT_TRUE(desktop.waitForWindow("^Colour sampler$", 10s)) << "no loupe";
    desktop.xdotool("mousemove --sync 960 460");
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("click 1");
    EXPECT_TRUE(eventually([&] { return colour().find("#3366CC") != std::string::npos; }, 5s)) << colour();
    EXPECT_TRUE(eventually([&] { return !desktop.waitForWindow("^Colour sampler$", 0ms); }, 5s));
}

// With no display to show a window on (none at all, or only SDL's drivers that draw into
// memory), the application does its start-up work and exits by itself.
class WithoutDisplay : public testing::TestWithParam<std::string> {};

TEST_P(WithoutDisplay, theApplicationExitsOnItsOwn) {
    testsupport::TemporaryFolder home;
    const std::string driver = GetParam() == "noDisplay" ? "" : "SDL_VIDEODRIVER=" + GetParam() + " ";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home.path().string() +
                                "' XDG_DATA_HOME='" + (home.path() / "data").string() + "' " + driver +
                                "timeout 40 " TARNU_BINARY_DIR "/tarnu >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124 means it was still running after 40 seconds";
}

INSTANTIATE_TEST_SUITE_P(Drivers, WithoutDisplay, testing::Values("noDisplay", "offscreen", "dummy"),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });
