// Launching the real application again, on a desktop of its own: while it runs, a second launch
// brings its window forward (raised, focused, restored when minimized) and exits 0, under a bare
// X server and under each window manager; an instance killed outright leaves nothing that stops
// the next launch; and the window reopens where the user left it.
#include "platform/foundation/UserDefaults.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

// After the test framework, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using testsupport::eventually;

/// Questions about the stacking and the keyboard focus of a desktop's windows, asked of its X
/// server directly.
class XQuestions {
  public:
    explicit XQuestions(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~XQuestions() {
        if (display_)
            XCloseDisplay(display_);
    }
    XQuestions(const XQuestions&) = delete;
    XQuestions& operator=(const XQuestions&) = delete;
    bool ready() const { return display_ != nullptr; }

    /// The child of the root window that holds `window` (the window itself, or the frame a
    /// window manager put around it).
    Window topLevelOf(Window window) const {
        while (window) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, window, &root, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (parent == root)
                return window;
            window = parent;
        }
        return 0;
    }
    /// Whether `upper` is stacked above `lower` on the screen.
    bool isAbove(Window upper, Window lower) const {
        const Window top = topLevelOf(upper), bottom = topLevelOf(lower);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!top || !bottom ||
            !XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return false;
        int topAt = -1, bottomAt = -1; // the server lists them from the bottom up
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == top)
                topAt = static_cast<int>(i);
            if (children[i] == bottom)
                bottomAt = static_cast<int>(i);
        }
        XFree(children);
        return topAt > bottomAt && bottomAt >= 0;
    }
    /// Whether the keyboard focus is in `window` (or the frame around it).
    bool hasFocus(Window window) const {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus > PointerRoot && topLevelOf(focus) == topLevelOf(window);
    }

  private:
    Display* display_;
};

/// The application on a desktop of its own, started as a returning user (no introduction).
class Relaunch : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        desktop_.emplace(testsupport::DesktopOptions{.windowManager = GetParam()});
        if (!desktop_->ready())
            GTEST_SKIP() << desktop_->whyNotReady();
        x_.emplace(desktop_->display());
        ASSERT_TRUE(x_->ready());
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", (home_.path() / "data").string());
        foundation::UserDefaults::suite("group.pelmo.folder")->set(true, "tarnu_onboarding_completed");
    }

    /// Starts the application, its standard error in `log(n)` for the `n`th launch.
    pid_t launch() {
        const int n = ++launches_;
        return desktop_->launch({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", TARNU_BINARY_DIR "/tarnu", log(n)},
                                {{"XDG_DATA_HOME", home_.path() / "data"},
                                 {"XDG_CONFIG_HOME", home_.path() / "config"},
                                 {"XDG_STATE_HOME", home_.path() / "state"},
                                 {"HOME", home_.path()}});
    }
    std::string log(int n) const { return home_.path() / ("stderr-" + std::to_string(n) + ".log"); }
    std::string logs() const {
        std::string all;
        for (int n = 1; n <= launches_; ++n)
            all += "launch " + std::to_string(n) + ": " + testsupport::readFile(log(n)) + "\n";
        return all;
    }
    /// Starts the application and waits for its window.
    unsigned long launchAndWait() {
        app_ = launch();
        EXPECT_GT(app_, 0);
        const auto window = desktop_->waitForWindow("^Folder$", 30s);
        EXPECT_TRUE(window) << "no settings window: " << logs();
        std::this_thread::sleep_for(500ms); // it settles (is placed, drawn and focused)
        return window.value_or(0);
    }
    /// How many settings windows show.
    int shownWindows() const {
        std::string out;
        desktop_->xdotool("search --onlyvisible --name '^Folder$'", &out);
        std::istringstream lines(out);
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += !line.empty();
        return count;
    }
    /// Launches again, expecting that launch to end with status 0 without a window of its own.
    void launchAgainAndExpectItToHandOver() {
        const pid_t second = launch();
        ASSERT_GT(second, 0);
        int status = -1;
        ASSERT_TRUE(desktop_->waitForExit(second, 30s, &status))
            << "the second launch kept running: " << logs();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << logs();
        // The running instance answers as it starts to come forward, so a minimized window may
        // still be on its way back to the screen.
        EXPECT_TRUE(eventually([&] { return shownWindows() == 1; }, 5s)) << shownWindows() << " shown";
        int firstStatus = 0;
        EXPECT_FALSE(desktop_->waitForExit(app_, 200ms, &firstStatus))
            << "the running instance ended: " << logs();
    }
    std::string windowState(unsigned long window) const {
        std::string out;
        desktop_->run("xprop -id " + std::to_string(window) + " WM_STATE", &out);
        return out;
    }
    /// Another application's window over the settings window, with the keyboard.
    unsigned long anotherWindowInFront() {
        desktop_->launch({"xmessage", "-geometry", "500x400+500+250", "another application"});
        const auto other = desktop_->waitForWindow("^xmessage$", 10s);
        EXPECT_TRUE(other);
        if (!other)
            return 0;
        desktop_->xdotool((GetParam().empty() ? "windowraise " : "windowactivate --sync ") +
                          std::to_string(*other));
        desktop_->xdotool("windowfocus --sync " + std::to_string(*other));
        std::this_thread::sleep_for(300ms);
        return *other;
    }

    std::optional<testsupport::DesktopSession> desktop_;
    std::optional<XQuestions> x_;
    testsupport::TemporaryFolder home_;
    pid_t app_ = -1;
    int launches_ = 0;
};

std::string caseName(const testing::TestParamInfo<std::string>& param) {
    return param.param.empty() ? std::string("noWindowManager") : testsupport::caseName(param.param);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Relaunch, testing::Values("", "metacity", "openbox"), caseName);

TEST_P(Relaunch, aSecondLaunchRaisesAndFocusesTheRunningWindowAndExitsZero) {
    const unsigned long window = launchAndWait();
    ASSERT_NE(window, 0u);
    const unsigned long other = anotherWindowInFront();
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(eventually([&] { return x_->hasFocus(other) && x_->isAbove(other, window); }, 5s))
        << "the other window did not come in front";

    launchAgainAndExpectItToHandOver();
    EXPECT_TRUE(eventually([&] { return x_->isAbove(window, other); }, 5s)) << "not raised";
    EXPECT_TRUE(eventually([&] { return x_->hasFocus(window); }, 5s)) << "not focused";
    // And again, once the user went elsewhere meanwhile.
    desktop_->xdotool((GetParam().empty() ? "windowraise " : "windowactivate --sync ") +
                      std::to_string(other));
    desktop_->xdotool("windowfocus --sync " + std::to_string(other));
    ASSERT_TRUE(eventually([&] { return x_->hasFocus(other); }, 5s));
    launchAgainAndExpectItToHandOver();
    EXPECT_TRUE(eventually([&] { return x_->isAbove(window, other) && x_->hasFocus(window); }, 5s))
        << "not brought forward the second time";
}

TEST_P(Relaunch, anInstanceKilledOutrightLeavesNothingThatStopsTheNextLaunch) {
    ASSERT_NE(launchAndWait(), 0u);
    ::kill(-app_, SIGKILL); // the application and the shell that started it
    ASSERT_TRUE(desktop_->waitForExit(app_, 10s));
    ASSERT_TRUE(eventually([&] { return shownWindows() == 0; }, 5s));
    const unsigned long window = launchAndWait();
    ASSERT_NE(window, 0u) << "no window after the killed instance: " << logs();
    int status = 0;
    EXPECT_FALSE(desktop_->waitForExit(app_, 1s, &status)) << "the new launch ended: " << logs();
    // And it is the running instance now: another launch hands over to it.
    launchAgainAndExpectItToHandOver();
}

TEST_P(Relaunch, theWindowReopensWhereTheUserLeftItWhileThatFitsTheScreen) {
    unsigned long window = launchAndWait();
    ASSERT_NE(window, 0u);
    desktop_->xdotool("windowmove --sync " + std::to_string(window) + " 180 140");
    std::this_thread::sleep_for(1s);
    const auto left = desktop_->geometry(window);
    ASSERT_TRUE(left);
    desktop_->xdotool("windowfocus --sync " + std::to_string(window));
    desktop_->xdotool("key ctrl+w");
    ASSERT_TRUE(desktop_->waitForExit(app_, 10s)) << "closing the window did not quit";
    const fs::path kept = home_.path() / "state/tarnu/windows/main.frame";
    ASSERT_TRUE(fs::exists(kept));

    window = launchAndWait();
    ASSERT_NE(window, 0u);
    const auto reopened = desktop_->geometry(window);
    ASSERT_TRUE(reopened);
    EXPECT_NEAR((*reopened)[0], (*left)[0], 2) << "x";
    EXPECT_NEAR((*reopened)[1], (*left)[1], 2) << "y";
    EXPECT_EQ((*reopened)[2], (*left)[2]);
    EXPECT_EQ((*reopened)[3], (*left)[3]);
    desktop_->xdotool("windowfocus --sync " + std::to_string(window));
    desktop_->xdotool("key ctrl+w");
    ASSERT_TRUE(desktop_->waitForExit(app_, 10s));

    // A frame that no longer fits a screen (one kept on a larger screen): the default place,
    // centred across the screen.
    testsupport::writeFile(kept, "3000 2000 650 500\n");
    window = launchAndWait();
    ASSERT_NE(window, 0u);
    const auto centred = desktop_->geometry(window);
    ASSERT_TRUE(centred);
    EXPECT_NEAR((*centred)[0] + (*centred)[2] / 2, 800, 2) << "x " << (*centred)[0];
}

// Minimizing is the window manager's: these cases run under each one.
class RelaunchMinimized : public Relaunch {};

INSTANTIATE_TEST_SUITE_P(WindowManagers, RelaunchMinimized, testing::Values("metacity", "openbox"), caseName);

TEST_P(RelaunchMinimized, aSecondLaunchRestoresTheMinimizedWindow) {
    const unsigned long window = launchAndWait();
    ASSERT_NE(window, 0u);
    desktop_->xdotool("windowminimize --sync " + std::to_string(window));
    ASSERT_TRUE(eventually([&] { return windowState(window).find("Iconic") != std::string::npos; }, 5s))
        << windowState(window);
    launchAgainAndExpectItToHandOver();
    EXPECT_TRUE(eventually([&] { return windowState(window).find("Normal") != std::string::npos; }, 5s))
        << windowState(window);
    EXPECT_TRUE(eventually([&] { return x_->hasFocus(window); }, 5s)) << "not focused";
}

} // namespace
