/*
 * Checks hasSoundBinaryPlistTrailer against binary property lists that a UserDefaults suite really
 * wrote, both untouched and with one field of their 32-byte trailer damaged. Each damage case is a
 * BadTrailer whose lambda edits the list in place, given the index where the trailer starts. Two
 * things must hold for every damaged list: the check must refuse it, and a suite that finds those
 * bytes in its file must report no value. On the next write, that suite must also keep the bytes
 * unchanged in a ".corrupt" copy.
 */
#include "platform/foundation/BinaryPlistTrailer.h"
#include "platform/foundation/UserDefaults.h"

#include "tests/support/CaseName.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace foundation;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Both validList and the parameterised test open this suite name, so the damaged bytes go back
// into the same suite's file.
const std::string suiteName = "group.pelmo.folder";

// A binary property list as the suite writes it, with a few objects in it.
std::string validList() {
    // The list is read into a string while the temporary folder still exists, so the returned
    // bytes outlive the folder.
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", temp.path().string()};
    auto suite = UserDefaults::suite(suiteName);
    suite->set(std::vector<std::string>{"Blue", "Red", "Green"}, "tarnu_icon_order");
    suite->set(true, "tarnu_onboarding_completed");
    return readFile(suite->fileURL().path());
}

// Field offsets from the start of the 32-byte trailer.
constexpr std::size_t offsetSizeAt = 6, referenceSizeAt = 7, objectCountAt = 8, topObjectAt = 16,
                      offsetTableAt = 24;

// Stores value as eight big-endian bytes, most significant first, at bytes[at..at+7]. For example,
// 0x0102 puts 0x01 at at+6 and 0x02 at at+7. The caller must make sure at+8 does not pass the
// string's end.
void putBigEndian(std::string& bytes, std::size_t at, std::uint64_t value) {
    for (int i = 7; i >= 0; --i, value >>= 8)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
}

// Reads eight bytes starting at at, most significant first; it is the inverse of putBigEndian.
std::uint64_t getBigEndian(const std::string& bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

struct BadTrailer {
    std::string name;
    // The lambda gets the whole list and the index of the trailer's first byte, which is always
    // list.size() - 32.
    std::function<void(std::string& list, std::size_t trailer)> damage;
};

class BadTrailerTest : public testing::TestWithParam<BadTrailer> {};

// Baseline: without it, every refusal below could come from a list the check never accepted.
TEST(BinaryPlistTrailer, aListTheSuiteWroteIsSound) {
    EXPECT_TRUE(hasSoundBinaryPlistTrailer(validList()));
}

TEST(BinaryPlistTrailer, tooShortForHeaderObjectAndTrailerIsRefused) {
    const std::string list = validList();
    // Forty bytes is shorter than a header, one object and a 32-byte trailer together. The empty
    // string is refused too.
    EXPECT_FALSE(hasSoundBinaryPlistTrailer(std::string_view(list).substr(0, 40)));
    EXPECT_FALSE(hasSoundBinaryPlistTrailer(""));
}

TEST_P(BadTrailerTest, isRefusedAndTheSuiteTreatsTheFileAsCorrupt) {
    std::string list = validList();
    // The trailer is always the last 32 bytes, so each damage lambda works at offsets from
    // list.size() - 32.
    GetParam().damage(list, list.size() - 32);
    EXPECT_FALSE(hasSoundBinaryPlistTrailer(list));

    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", temp.path().string()};
    auto suite = UserDefaults::suite(suiteName);
    // The damaged bytes replace the suite's file. Reading must then find nothing, and the next
    // write must leave the bytes as they were in path + ".corrupt".
    writeFile(suite->fileURL().path(), list);
    EXPECT_FALSE(suite->hasValue("tarnu_icon_order"));
    suite->set(true, "k");
    EXPECT_EQ(readFile(suite->fileURL().path() + ".corrupt"), list);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, BadTrailerTest,
    testing::Values(
        BadTrailer{"offsetSizeZero",
                   [](std::string& list, std::size_t trailer) { list[trailer + offsetSizeAt] = 0; }},
        BadTrailer{"offsetSizeNine",
                   [](std::string& list, std::size_t trailer) { list[trailer + offsetSizeAt] = 9; }},
        BadTrailer{"referenceSizeZero",
                   [](std::string& list, std::size_t trailer) { list[trailer + referenceSizeAt] = 0; }},
        BadTrailer{"noObjects", [](std::string& list,
                                   std::size_t trailer) { putBigEndian(list, trailer + objectCountAt, 0); }},
        BadTrailer{"objectCountOverflowsTheTable",
                   [](std::string& list, std::size_t trailer) {
                       // The count is 2^63 + 2. Times any offset width of two, that is 2^64 + 4,
                       // which wraps to 4 in 64 bits, so a product computed without an overflow
                       // check would look small.
                       putBigEndian(list, trailer + objectCountAt, UINT64_MAX / 2 + 3);
                   }},
        BadTrailer{"moreObjectsThanTheTableHolds",
                   [](std::string& list, std::size_t trailer) {
                       // Claims one more object than the list holds, so the last offset entry
                       // would have to be read from bytes the table does not own.
                       putBigEndian(list, trailer + objectCountAt,
                                    getBigEndian(list, trailer + objectCountAt) + 1);
                   }},
        BadTrailer{"moreObjectsThanReferencesCanName",
                   [](std::string& list, std::size_t trailer) {
                       // One-byte references name 256 objects at most; make the table long enough.
                       list[trailer + referenceSizeAt] = 1;
                       // Offsets and references are set to one byte each, and the table starts at
                       // byte 8, right after the header.
                       list[trailer + offsetSizeAt] = 1;
                       putBigEndian(list, trailer + offsetTableAt, 8);
                       putBigEndian(list, trailer + objectCountAt, 257);
                       // The trailer fields are written first. Inserting at the old trailer start
                       // then pushes the trailer 300 bytes on, intact and still last, so 257
                       // one-byte entries from byte 8 end before it.
                       list.insert(trailer, std::string(300, '\x08'));
                   }},
        BadTrailer{"topObjectOutOfRange",
                   [](std::string& list, std::size_t trailer) {
                       // Object indices run from 0 to count - 1, so using the count itself is one
                       // past the last valid index.
                       putBigEndian(list, trailer + topObjectAt, getBigEndian(list, trailer + objectCountAt));
                   }},
        BadTrailer{
            "offsetTableInsideTheHeader",
            [](std::string& list, std::size_t trailer) { putBigEndian(list, trailer + offsetTableAt, 3); }},
        BadTrailer{"offsetTablePastTheFile",
                   [](std::string& list, std::size_t trailer) {
                       // The start lies far past any file and so near the 64-bit limit that adding
                       // 8 wraps to 0.
                       putBigEndian(list, trailer + offsetTableAt, UINT64_MAX - 7);
                   }},
        BadTrailer{"anOffsetPointsIntoTheTrailer",
                   [](std::string& list, std::size_t trailer) {
                       // Every byte of the first table entry is set to 0xff, which gives that
                       // entry the largest value its width allows, for example 255 when offsets
                       // are one byte wide.
                       const std::size_t table = getBigEndian(list, trailer + offsetTableAt);
                       const std::size_t width = static_cast<unsigned char>(list[trailer + offsetSizeAt]);
                       for (std::size_t i = 0; i < width; ++i) // the first offset, past the table
                           list[table + i] = static_cast<char>(0xff);
                   }}),
    [](const testing::TestParamInfo<BadTrailer>& tested) {
        // The generated test names come from each case's name field.
        return testsupport::caseName(tested.param.name);
    });

} // namespace
