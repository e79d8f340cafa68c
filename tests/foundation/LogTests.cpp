/*
 * Captures the standard streams to check the two logging functions. NSLog writes to standard error
 * only, as one line holding a millisecond timestamp, the program name, process and thread ids, and
 * the message. print writes the bare text and a newline to standard output, also from another
 * thread.
 */
#include "platform/foundation/Log.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <regex>
#include <thread>
#include <unistd.h>

using namespace foundation;

TEST(Log, NSLogWritesAPlatformStyleLineToStandardError) {
    testsupport::OutputCapture err(STDERR_FILENO);
    testsupport::OutputCapture out(STDOUT_FILENO);
    NSLog("Finder extension enabled successfully");
    std::string line = err.stop();
    EXPECT_EQ(out.stop(), "");
    // The two groups capture the process id and the thread id, which are then compared with the
    // real ones.
    const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} foundation_tests\[(\d+):(\d+)\] )"
                          R"(Finder extension enabled successfully\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, form)) << line;
    EXPECT_EQ(std::stoi(match[1]), getpid());
    EXPECT_EQ(std::stoi(match[2]), gettid());
}

TEST(Log, printWritesWholeLinesToStandardOutput) {
    testsupport::OutputCapture out(STDOUT_FILENO);
    print("Iconos del bundle copiados al App Group container");
    print("");
    // The thread is joined before the capture stops, so its line is included.
    std::thread([] { print("from another thread"); }).join();
    EXPECT_EQ(out.stop(), "Iconos del bundle copiados al App Group container\n\nfrom another thread\n");
}
