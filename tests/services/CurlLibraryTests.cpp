/*
 * Tests CurlLibrary::load, which opens a shared library by file name at run time and looks up the
 * curl entry points. On failure it returns a false value and writes a reason into the string
 * passed in.
 */
#include "platform/services/CurlLibrary.h"

#include <gtest/gtest.h>

namespace services {
namespace {

TEST(CurlLibraryTests, LoadsTheInstalledLibraryWithEveryFunctionTheUpdaterCalls) {
    std::string failure;
    const auto library = CurlLibrary::load(CurlLibrary::fileName, failure);
    ASSERT_TRUE(library) << failure;
    EXPECT_TRUE(library->globalInit && library->easyInit && library->easyCleanup && library->easySetopt &&
                library->easyPerform && library->easyGetinfo && library->easyStrerror);
    // easyStrerror must be the library's real function, which gives curl's own text for CURLE_OK.
    EXPECT_STREQ(library->easyStrerror(CURLE_OK), "No error");
}

TEST(CurlLibraryTests, AMissingLibraryIsNamedInTheReason) {
    std::string failure;
    EXPECT_FALSE(CurlLibrary::load("libtarnu-no-such-network-library.so.1", failure));
    EXPECT_NE(failure.find("the network library libtarnu-no-such-network-library.so.1 is not installed"),
              std::string::npos)
        << failure;
}

TEST(CurlLibraryTests, ALibraryWithoutTheFunctionsIsRefused) {
    // The C library is installed everywhere and has none of them.
    std::string failure;
    // The C library loads but lacks the curl symbols, so loading is refused after the library was
    // found.
    EXPECT_FALSE(CurlLibrary::load("libc.so.6", failure));
    EXPECT_EQ(failure, "the network library lacks curl_global_init");
}

} // namespace
} // namespace services
