#include "AppTestSupport.h"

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
        if (geteuid() != 0)
            return app::hasFullDiskAccess();
        const pid_t child = fork();
        if (child == 0) {
            const passwd* nobody = getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0)
                _exit(2);
            _exit(app::hasFullDiskAccess() ? 1 : 0);
        }
        int status = 0;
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
    chmod((temp / "TCC.db").c_str(), 0644);
    EXPECT_TRUE(app::hasFullDiskAccess());
    EXPECT_EQ(fullDiskAccessAsUser(), true);
    chmod((temp / "TCC.db").c_str(), 0);
    EXPECT_EQ(fullDiskAccessAsUser(), false);
}

TEST_F(SystemStatusTest, launchAtLoginReportsWhatItCouldDo) {
    EXPECT_FALSE(app::isLaunchAtLoginEnabled());
    EXPECT_TRUE(app::setLaunchAtLogin(true));
    EXPECT_TRUE(app::isLaunchAtLoginEnabled());
    EXPECT_FALSE(app::setLaunchAtLogin(false));
    EXPECT_FALSE(app::isLaunchAtLoginEnabled());

    std::filesystem::remove_all(temp.path() / "config");
    testsupport::writeFile(temp.path() / "config", "not a folder");
    testsupport::OutputCapture out(STDOUT_FILENO);
    EXPECT_FALSE(app::setLaunchAtLogin(true)); // the real state, not the wish
    const std::string printed = out.stop();
    EXPECT_EQ(printed.rfind("Error toggling launch at login: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}

TEST_F(SystemStatusTest, restartFinderReturnsBeforeTheToolHasFinished) {
    testsupport::writeFile(temp / "killall",
                           "#!/bin/sh\nsleep 1\necho \"$@\" > \"$(dirname \"$0\")/killed\"\n");
    std::filesystem::permissions(temp / "killall", std::filesystem::perms::owner_all);
    app::systemStatusPaths().killall = foundation::URL::fileURLWithPath(temp / "killall");
    app::restartFinder();
    EXPECT_FALSE(std::filesystem::exists(temp / "killed"));
    for (int i = 0; i < 100 && !std::filesystem::exists(temp / "killed"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(testsupport::readFile(temp / "killed"), "Finder\n");
}

TEST_F(SystemStatusTest, theSettingsLinksOpenTheirAddresses) {
    app::openFullDiskAccessSettings();
    app::openExtensionSettings();
    EXPECT_EQ(openedURLs, (std::vector<std::string>{
                              "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles",
                              "x-apple.systempreferences:com.apple.ExtensionsPreferences"}));
}

} // namespace
