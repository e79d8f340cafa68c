/*
 * Runs /bin/sh through Process to check exit status and reason, argument order, redirection to the
 * null device, launch failures, waiting on a never-launched process, and reaping of a process
 * dropped while running. shell builds an unlaunched Process that runs a script with sh -c.
 * launchFailure tries to run a path and returns the Error's description, or "(launched)". A
 * Process is configured, then run, then waited on; a second run on it throws.
 */
#include "platform/foundation/Process.h"

#include "platform/foundation/Error.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<Process> shell(const std::string& script) {
    auto process = std::make_unique<Process>();
    process->setExecutableURL(URL::fileURLWithPath("/bin/sh"));
    process->setArguments({"-c", script});
    return process;
}

// The Process is waited on only when run throws, so this is meant only for paths expected to fail.
std::string launchFailure(const std::string& path) {
    Process process;
    process.setExecutableURL(URL::fileURLWithPath(path));
    try {
        process.run();
    } catch (const Error& error) {
        return error.localizedDescription();
    }
    return "(launched)";
}

TEST(Process, reportsTheExitStatus) {
    struct Case {
        const char* script;
        int status;
        Process::TerminationReason reason;
    };
    // For a signal death, terminationStatus is the signal number (9 for kill -9) and the reason is
    // uncaughtSignal. $$ is the shell's own process id.
    for (Case c : {Case{"exit 0", 0, Process::TerminationReason::exit},
                   Case{"exit 3", 3, Process::TerminationReason::exit},
                   Case{"kill -9 $$", 9, Process::TerminationReason::uncaughtSignal}}) {
        auto process = shell(c.script);
        process->run();
        process->waitUntilExit();
        EXPECT_FALSE(process->isRunning());
        EXPECT_EQ(process->terminationStatus(), c.status) << c.script;
        EXPECT_EQ(process->terminationReason(), c.reason) << c.script;
    }
}

TEST(Process, passesArgumentsInOrder) {
    testsupport::TemporaryFolder temp;
    Process process;
    process.setExecutableURL(URL::fileURLWithPath("/bin/sh"));
    // With sh -c, the argument after the script becomes $0 (the output file) and the rest become
    // "$@". Each remaining argument is printed followed by "|", and "a b" stays one argument.
    process.setArguments({"-c", "printf '%s|' \"$@\" > \"$0\"", temp / "out", "-e", "use", "-i", "a b"});
    process.run();
    process.waitUntilExit();
    EXPECT_EQ(testsupport::readFile(temp / "out"), "-e|use|-i|a b|");
}

TEST(Process, nullDeviceDiscardsTheChildsOutput) {
    testsupport::OutputCapture out(STDOUT_FILENO);
    testsupport::OutputCapture err(STDERR_FILENO);
    auto process = shell("echo to-out; echo to-err >&2");
    // Both streams go to the null device, so neither capture may receive anything.
    process->setStandardOutput(FileHandle::nullDevice());
    process->setStandardError(FileHandle::nullDevice());
    process->run();
    process->waitUntilExit();
    EXPECT_EQ(out.stop(), "");
    EXPECT_EQ(err.stop(), "");
}

TEST(Process, launchFailuresNameTheFile) {
    testsupport::TemporaryFolder temp;
    testsupport::writeFile(temp / "not-executable", "#!/bin/sh\n");
    fs::permissions(temp / "not-executable", fs::perms::owner_read | fs::perms::owner_write);
    // A missing file, a file without execute permission and a folder each fail to launch. The
    // folder's message is only checked to quote something.
    EXPECT_EQ(launchFailure("/usr/bin/pluginkit-that-is-not-there"),
              "The file \u201Cpluginkit-that-is-not-there\u201D doesn\u2019t exist.");
    EXPECT_EQ(launchFailure(temp / "not-executable"), "The file \u201Cnot-executable\u201D couldn\u2019t be "
                                                      "opened because you don\u2019t have permission to "
                                                      "run it.");
    EXPECT_NE(launchFailure(temp.path().string()).find("\u201C"), std::string::npos);

    // Running an already launched Process throws; the wait then collects the child the first run
    // started.
    auto twice = shell("exit 0");
    twice->run();
    EXPECT_THROW(twice->run(), Error);
    twice->waitUntilExit();
}

// Waiting on a Process that never ran returns at once.
TEST(Process, waitingForAProcessNeverLaunchedReturns) {
    Process process;
    process.waitUntilExit();
    EXPECT_FALSE(process.isRunning());
}

// The Process is destroyed while its child may still run. The termination handler must still fire,
// and the child must already be reaped.
TEST(Process, forgottenChildrenAreReaped) {
    // Atomic because the handler may run on a thread other than the test's.
    std::atomic<bool> handled = false;
    pid_t pid;
    {
        auto process = shell("exit 0");
        process->setTerminationHandler([&](int, Process::TerminationReason) { handled = true; });
        process->run();
        pid = process->processIdentifier();
    } // dropped without waiting
    // Polls every 10 ms, for at most 500 × 10 ms = 5 s.
    for (int i = 0; i < 500 && !handled; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(handled);
    // Reaped: no zombie is left for us to collect.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    // ECHILD means no unreaped child with that id remains for the test to collect.
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
