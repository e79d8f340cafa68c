// The real application on a desktop of its own: it starts, shows its settings window under a
// bare X server and under each window manager the tests use, and quits when the window closes.
#include "platform/foundation/UserDefaults.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class DesktopLaunch : public testing::TestWithParam<std::string> {};

TEST_P(DesktopLaunch, settingsWindowOpensAndClosingItQuits) {
    testsupport::DesktopSession desktop({.windowManager = GetParam()});
    if (!desktop.ready())
        GTEST_SKIP() << desktop.whyNotReady();
    testsupport::TemporaryFolder home;
    // A returning user: the introduction was seen, so nothing is attached to the window.
    testsupport::ScopedEnvironment data("XDG_DATA_HOME", (home.path() / "data").string());
    foundation::UserDefaults::suite("group.pelmo.folder")->set(true, "tarnu_onboarding_completed");
    const pid_t app =
        desktop.launch({TARNU_BINARY_DIR "/tarnu"}, {{"XDG_DATA_HOME", home.path() / "data"},
                                                     {"XDG_CONFIG_HOME", home.path() / "config"},
                                                     {"HOME", home.path()}});
    ASSERT_GT(app, 0);
    const auto window = desktop.waitForWindow("^Folder$", 20s);
    ASSERT_TRUE(window) << "no settings window on " << desktop.display();
    const auto geometry = desktop.geometry(*window);
    ASSERT_TRUE(geometry);
    EXPECT_GE((*geometry)[2], 650);
    EXPECT_GE((*geometry)[3], 500);

    // Command-W is Ctrl-W on this desktop.
    desktop.xdotool("windowfocus --sync " + std::to_string(*window));
    desktop.xdotool("key ctrl+w");
    int status = 0;
    ASSERT_TRUE(desktop.waitForExit(app, 5s, &status)) << "the application kept running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DesktopLaunch, testing::Values("", "metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? std::string("noWindowManager")
                                                        : testsupport::caseName(param.param);
                         });

} // namespace
