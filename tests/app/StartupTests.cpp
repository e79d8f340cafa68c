/*
 * Tests the start-up step that enables the extension through an external plug-in tool, the
 * application object that schedules that step and builds its updater, a headless launch of the
 * built binary, and the update feed address. The fixture writes a shell script into a temporary
 * folder and points a copy of the default tool at it, so each test controls the tool's arguments,
 * exit status, signal or delay. runStep captures standard error while scheduleExtensionEnabling
 * runs, waiting on a promise fulfilled by its completion callback. message() then requires the
 * captured text to be exactly one log line of the platform's form and returns its text and, on
 * request, its thread id.
 */
#include "app/UpdaterController.h"
#include "app/folderApp.h"

#include "platform/dispatch/DispatchQueue.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

using app::ExtensionTool;
using foundation::URL;
namespace fs = std::filesystem;

namespace {

class StartupTest : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;

    // A stand-in for the plug-in tool: a shell script named "pluginkit".
    ExtensionTool tool(const std::string& script) const {
        // The script body goes after a shebang line so the file runs under /bin/sh; for example
        // "exit 3" becomes "#!/bin/sh\nexit 3\n".
        testsupport::writeFile(temp / "pluginkit", "#!/bin/sh\n" + script + "\n");
        // owner_all includes the owner's execute bit, which the file needs before it can be
        // launched as a program.
        fs::permissions(temp / "pluginkit", fs::perms::owner_all);
        // Starting from pluginkit() keeps its argument list, checked in the first test, and
        // replaces only the executable's path.
        ExtensionTool t = ExtensionTool::pluginkit();
        t.executable = URL::fileURLWithPath(temp / "pluginkit");
        return t;
    }

    // Runs the start-up step in the background and returns the system-log output it wrote.
    static std::string runStep(const ExtensionTool& tool) {
        // Capture starts before scheduling because the log line is written on another thread at
        // some point after the call returns.
        testsupport::OutputCapture err(STDERR_FILENO);
        std::promise<void> finished;
        // The completion callback fulfils the promise from whichever thread finishes the step.
        app::scheduleExtensionEnabling(tool, [&] { finished.set_value(); });
        // The 20-second bound turns a hung step into a test failure instead of a blocked run; the
        // captured text is returned either way.
        if (finished.get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            ADD_FAILURE() << "the start-up step did not finish";
        return err.stop();
    }

    // The message of one system-log line, checked for the platform's prefix.
    static std::string message(const std::string& line, int* threadId = nullptr) {
        // Compiled once. regex_match must cover the whole string, so a second line or anything
        // after the first newline fails; group 2 is the number after the colon inside the
        // brackets, group 3 the message.
        static const std::regex form(
            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} app_tests\[(\d+):(\d+)\] (.*)\n)");
        std::smatch match;
        // On a mismatch the raw text is returned inside the result, so the failing comparison
        // shows what was actually written.
        if (!std::regex_match(line, match, form))
            return "(not one log line: " + line + ")";
        if (threadId)
            *threadId = std::stoi(match[2]);
        return match[3];
    }
};

TEST_F(StartupTest, runsThePluginToolWithItsArguments) {
    ExtensionTool pluginkit = ExtensionTool::pluginkit();
    EXPECT_EQ(pluginkit.executable.path(), "/usr/bin/pluginkit");
    EXPECT_EQ(pluginkit.arguments, (std::vector<std::string>{"-e", "use", "-i", "pelmo.folder.extension"}));

    // The script writes its arguments to a file beside itself and prints "noise" on both of its
    // streams; the expected single log line shows neither stream reaches this process's standard
    // error.
    std::string log =
        runStep(tool("echo \"$@\" > \"$(dirname \"$0\")/arguments\"; echo noise; echo noise >&2"));
    // echo joins "$@" with single spaces, so the four arguments come back as one line.
    EXPECT_EQ(testsupport::readFile(temp / "arguments"), "-e use -i pelmo.folder.extension\n");
    EXPECT_EQ(message(log), "Finder extension enabled successfully"); // the tool's own output is discarded
}

TEST_F(StartupTest, logsTheOutcomeOfEveryRun) {
    struct Case {
        std::string script;
        std::string line;
    };
    // One case per outcome: exit status 0, a nonzero status, and a shell that kills itself with
    // signal 9, so the tool ends by signal and not by status.
    for (const Case& c :
         {Case{"exit 0", "Finder extension enabled successfully"},
          Case{"exit 3", "Failed to enable Finder extension: The tool \u201Cpluginkit\u201D exited "
                         "with status 3."},
          Case{"kill -9 $$", "Failed to enable Finder extension: The tool \u201Cpluginkit\u201D was "
                             "stopped by signal 9."}}) {
        EXPECT_EQ(message(runStep(tool(c.script))), c.line) << c.script;
    }
}

TEST_F(StartupTest, aMissingToolLogsTheFailureLine) {
    ExtensionTool missing = ExtensionTool::pluginkit();
    missing.executable = URL::fileURLWithPath(temp / "pluginkit");
    EXPECT_EQ(message(runStep(missing)), "Failed to enable Finder extension: The file \u201Cpluginkit\u201D "
                                         "doesn\u2019t exist.");
    // The real tool does not exist on this system either; the application carries on.
    if (!fs::exists("/usr/bin/pluginkit")) {
        EXPECT_EQ(message(runStep(ExtensionTool::pluginkit())),
                  "Failed to enable Finder extension: The file \u201Cpluginkit\u201D doesn\u2019t exist.");
    }
}

TEST_F(StartupTest, aSlowToolIsAwaitedOffTheMainThread) {
    // The tool sleeps 0.4 seconds and then creates "exited", so the callback can tell whether the
    // tool had ended before the step reported.
    ExtensionTool slow = tool("sleep 0.4; touch \"$(dirname \"$0\")/exited\"");
    testsupport::OutputCapture err(STDERR_FILENO);
    std::promise<bool> exitedBeforeLog;
    auto start = std::chrono::steady_clock::now();
    app::scheduleExtensionEnabling(slow, [&] { exitedBeforeLog.set_value(fs::exists(temp / "exited")); });
    // 300 ms is shorter than the tool's 0.4-second sleep, so returning in time shows the wait
    // happens elsewhere; nothing has been logged yet.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)); // returns at once
    EXPECT_EQ(err.text(), "");

    auto outcome = exitedBeforeLog.get_future();
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(outcome.get());
    int thread = 0;
    EXPECT_EQ(message(err.stop(), &thread), "Finder extension enabled successfully");
    // The main thread's id equals the process id, so a different logged thread id shows the line
    // was written off the main thread.
    EXPECT_NE(thread, getpid()) << "logged on the main thread";
}

TEST_F(StartupTest, theAppSchedulesTheStepAndBuildsOneStartedUpdater) {
    testsupport::OutputCapture err(STDERR_FILENO);
    std::promise<bool> finished;
    // The completion callback records whether it ran on the main thread.
    app::folderApp application(tool("exit 0"), [&] { finished.set_value(dispatch::isMainThread()); });
    application.buildScene();
    app::UpdaterController& controller = application.updaterController();
    // A second build must reuse the controller taken after the first one, checked by address
    // below.
    application.buildScene();
    EXPECT_EQ(&controller, &application.updaterController());

    auto ranOnMain = finished.get_future();
    ASSERT_EQ(ranOnMain.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(ranOnMain.get());
    EXPECT_EQ(message(err.stop()), "Finder extension enabled successfully");

    ASSERT_TRUE(controller.updater);
    EXPECT_TRUE(controller.updater->isStarted()); // starting needs the feed: it was set first
    EXPECT_EQ(controller.updater->feedURL(), app::updateFeedURL());
}

// The application itself, started without a display (no video driver that SDL can start): it
// performs the start-up and exits.
TEST(Launch, leavesTheIconLibraryToTheIconsScreen) {
    testsupport::TemporaryFolder home;
    // env -u removes both display variables so no video driver can start; timeout ends the process
    // after 60 seconds if it does not exit; standard error is discarded, so only standard output
    // is compared.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none XDG_DATA_HOME='" +
                                (home / "data") + "' timeout 60 '" TARNU_BINARY_DIR "/tarnu' 2>/dev/null";
    FILE* app = popen(command.c_str(), "r");
    ASSERT_NE(app, nullptr);
    std::string printed;
    char buffer[256];
    // fread returns 0 once the child has closed its output, which ends the loop.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, app))
        printed.append(buffer, n);
    pclose(app);
    EXPECT_EQ(printed, ""); // no "Iconos del bundle copiados al App Group container"
    EXPECT_FALSE(fs::exists(home / "data/group-containers/group.pelmo.folder/Icons"));
}

TEST(UpdateFeed, isAnHttpsAppcastUnderTheProductPath) {
    const URL& feed = app::updateFeedURL();
    EXPECT_EQ(feed.scheme(), "https");
    EXPECT_FALSE(feed.host().empty());
    EXPECT_EQ(feed.path(), "/tarnu/appcast.xml");
    // Same address on each call: the function returns a reference to one object.
    EXPECT_EQ(&feed, &app::updateFeedURL());
}

} // namespace
