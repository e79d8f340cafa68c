#include "AppTestSupport.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

using namespace apptest;

namespace {

class SystemStatusTest : public AppFixture {};

TEST_F(SystemStatusTest, fullDiskAccessIsTheReadabilityOfTheProbeFileAskedAfreshEachTime) {
    EXPECT_FALSE(app::hasFullDiskAccess());
    grantFullDiskAccess();
    EXPECT_TRUE(app::hasFullDiskAccess());
    if (geteuid() != 0) { // root reads anything
        chmod((temp / "TCC.db").c_str(), 0);
        EXPECT_FALSE(app::hasFullDiskAccess());
    }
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
