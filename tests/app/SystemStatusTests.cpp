/*
 * Tests the application's system-status helpers: the full-disk-access probe, the launch-at-login
 * switch, the asynchronous restart step that runs killall, the alert it shows on failure, and the
 * two settings links. Tests replace systemStatusPaths().killall with scripts in the temporary
 * folder to choose how the tool ends. RestartFinderTest also opens an alert window under virtual
 * time; because the alert is posted to the main queue, its tests pump that queue until the alert
 * appears or a wait runs out. The probe test checks the answer both for the current user and, when
 * running as root, for a child process that has given up root.
 */
#include "AppTestSupport.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "tests/support/AlertWindow.h"

#include <chrono>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace apptest;

namespace {

class SystemStatusTest : public AppFixture {
  protected:
    // The probe's answer for an ordinary user. Root reads any file, so as root the probe is
    // asked in a child process that has given up root for the "nobody" user.
    std::optional<bool> fullDiskAccessAsUser() const {
        // Not root: the probe's own answer already stands for an ordinary user.
        if (geteuid() != 0)
            return app::hasFullDiskAccess();
        // The child reports through its exit status: 1 readable, 0 not readable, 2 when it could
        // not give up root.
        const pid_t child = fork();
        if (child == 0) {
            const passwd* nobody = getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            // Groups are dropped and set first, while the process still has root; the final
            // geteuid check makes sure root was really given up.
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0)
                _exit(2);
            // _exit skips the atexit handlers and stdio flushing of the copied test process.
            _exit(app::hasFullDiskAccess() ? 1 : 0);
        }
        int status = 0;
        // A failed fork or wait, a child ended by a signal, or status 2 all give nullopt, which
        // compares equal to neither true nor false below.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
            return std::nullopt;
        return WEXITSTATUS(status) == 1;
    }
};

TEST_F(SystemStatusTest, fullDiskAccessIsTheReadabilityOfTheProbeFileAskedAfreshEachTime) {
    // The other user must be able to reach the probe file's folder.
    std::filesystem::permissions(temp.path(),
                                 std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    EXPECT_FALSE(app::hasFullDiskAccess());
    EXPECT_EQ(fullDiskAccessAsUser(), false);
    grantFullDiskAccess();
    // 0644 makes the file readable by everyone, so both the parent and the unprivileged child now
    // see access.
    chmod((temp / "TCC.db").c_str(), 0644);
    EXPECT_TRUE(app::hasFullDiskAccess());
    EXPECT_EQ(fullDiskAccessAsUser(), true);
    // With mode 0 only root can read the file, so the child's answer turns false while the parent
    // is unchanged; the probe is asked again, not remembered.
    chmod((temp / "TCC.db").c_str(), 0);
    EXPECT_EQ(fullDiskAccessAsUser(), false);
}

TEST_F(SystemStatusTest, launchAtLoginReportsWhatItCouldDo) {
    EXPECT_FALSE(app::isLaunchAtLoginEnabled());
    EXPECT_TRUE(app::setLaunchAtLogin(true));
    EXPECT_TRUE(app::isLaunchAtLoginEnabled());
    // setLaunchAtLogin returns the resulting state, so turning it off returns false even though
    // the change worked.
    EXPECT_FALSE(app::setLaunchAtLogin(false));
    EXPECT_FALSE(app::isLaunchAtLoginEnabled());

    // A plain file where the config folder was makes enabling fail; the call then returns false
    // and prints exactly one line beginning with the error prefix.
    std::filesystem::remove_all(temp.path() / "config");
    testsupport::writeFile(temp.path() / "config", "not a folder");
    testsupport::OutputCapture out(STDOUT_FILENO);
    EXPECT_FALSE(app::setLaunchAtLogin(true)); // the real state, not the wish
    const std::string printed = out.stop();
    // rfind with position 0 matches only at the start of the output, making this a prefix test.
    EXPECT_EQ(printed.rfind("Error toggling launch at login: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}

TEST_F(SystemStatusTest, restartFinderReturnsBeforeTheToolHasFinished) {
    // The script sleeps one second before writing its arguments, so the file's absence right after
    // the call shows the step did not wait.
    testsupport::writeFile(temp / "killall",
                           "#!/bin/sh\nsleep 1\necho \"$@\" > \"$(dirname \"$0\")/killed\"\n");
    std::filesystem::permissions(temp / "killall", std::filesystem::perms::owner_all);
    app::systemStatusPaths().killall = foundation::URL::fileURLWithPath(temp / "killall");
    app::restartFinder();
    EXPECT_FALSE(std::filesystem::exists(temp / "killed"));
    // Polls at most 100 times at 50 ms, about five seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(temp / "killed"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(testsupport::readFile(temp / "killed"), "Finder\n");
}

// Restart Finder pressed in the application's window.
class RestartFinderTest : public AppFixture {
  protected:
    dispatch::VirtualTimeScope time;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<testsupport::RecordingHostingView> content;

    // The headless backend, default screens and no leftover windows are set before the alert
    // window opens.
    RestartFinderTest() {
        appkit::setBackend(nullptr);
        appkit::Screen::setScreens({});
        appkit::Application::shared().closeAllWindows();
        auto opened = testsupport::openAlertWindow();
        window = opened.window;
        content = opened.content;
    }
    // Closing and draining here, before the members are destroyed, lets deferred work finish while
    // the virtual-time scope is still active.
    ~RestartFinderTest() override {
        appkit::Application::shared().closeAllWindows();
        dispatch::RunLoop::main().runUntilIdle();
    }
    static bool pumpUntil(const std::function<bool()>& done, double seconds) {
        return testsupport::pumpMainQueueUntil(done, seconds);
    }
};

TEST_F(RestartFinderTest, whenKillallFindsNoFinderAnAlertOverTheWindowSaysSo) {
    // The system's own killall: no process called Finder runs here, so it ends with status 1.
    ASSERT_EQ(access(app::systemStatusPaths().killall.path().c_str(), X_OK), 0)
        << app::systemStatusPaths().killall.path() << " (package psmisc)";
    app::restartFinder();
    // The alert is shown from the main queue, not from the thread that saw the tool end.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(content->presented.empty());
    // Pumping the main queue for at most 10 seconds delivers the alert as a sheet on the window.
    ASSERT_TRUE(pumpUntil([&] { return !content->presented.empty(); }, 10));
    EXPECT_NE(window->attachedSheet(), nullptr);
    ui::TestHost alert(content->presented[0], {300, 300});
    EXPECT_NE(alert.findText("Finder could not be restarted"), nullptr);
    EXPECT_NE(alert.findText("No Finder process is running on this system."), nullptr);
    EXPECT_NE(alert.findText("OK"), nullptr);
    // Another 0.3 seconds of pumping checks that no second alert follows.
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(content->presented.size(), 1u);
}

TEST_F(RestartFinderTest, aToolThatSucceedsShowsNothing) {
    testsupport::writeFile(temp / "killall", "#!/bin/sh\ntouch \"$(dirname \"$0\")/killed\"\n");
    std::filesystem::permissions(temp / "killall", std::filesystem::perms::owner_all);
    app::systemStatusPaths().killall = foundation::URL::fileURLWithPath(temp / "killall");
    app::restartFinder();
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(temp / "killed"); }, 10));
    // Half a second more of pumping gives any alert time to arrive before checking that none did.
    pumpUntil([] { return false; }, 0.5);
    EXPECT_TRUE(content->presented.empty());
}

// Only killall's own "no such process" (status 1) says that no Finder runs; a tool ended by a
// signal says only that it did not succeed.
TEST_F(RestartFinderTest, aToolEndedByASignalIsNotTakenForAMissingFinder) {
    // The shell sends SIGTERM to itself, so the tool ends by a signal rather than with status 1.
    testsupport::writeFile(temp / "killall", "#!/bin/sh\nkill -TERM $$\n");
    std::filesystem::permissions(temp / "killall", std::filesystem::perms::owner_all);
    app::systemStatusPaths().killall = foundation::URL::fileURLWithPath(temp / "killall");
    app::restartFinder();
    ASSERT_TRUE(pumpUntil([&] { return !content->presented.empty(); }, 10));
    ui::TestHost alert(content->presented[0], {300, 300});
    EXPECT_NE(alert.findText("Finder could not be restarted"), nullptr);
    EXPECT_NE(alert.findText("The tool that ends Finder did not succeed."), nullptr);
    EXPECT_EQ(alert.findText("No Finder process is running on this system."), nullptr);
}

TEST_F(SystemStatusTest, theSettingsLinksOpenTheirAddresses) {
    app::openFullDiskAccessSettings();
    app::openExtensionSettings();
    // openedURLs holds the addresses in the order they were opened.
    EXPECT_EQ(openedURLs, (std::vector<std::string>{
                              "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles",
                              "x-apple.systempreferences:com.apple.ExtensionsPreferences"}));
}

} // namespace
