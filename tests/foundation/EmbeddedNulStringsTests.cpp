#include "platform/foundation/EmbeddedNulStrings.h"

#include <gtest/gtest.h>
#include <string>

using foundation::holdsStringCutAtNul;

namespace {

// A binary list with one object table of `objects` (after "bplist00"), with one-byte offsets and
// references, the first object its top.
std::string binaryList(const std::string& objects, const std::string& offsets) {
    std::string trailer(32, '\0');
    trailer[6] = 1;                                      // offset size
    trailer[7] = 1;                                      // reference size
    trailer[15] = static_cast<char>(offsets.size());     // object count
    trailer[31] = static_cast<char>(8 + objects.size()); // offset table
    return "bplist00" + objects + offsets + trailer;
}

struct CutCase {
    const char* title;
    std::string bytes;
    bool cut;
};

class EmbeddedNulStringsTest : public testing::TestWithParam<CutCase> {};

TEST_P(EmbeddedNulStringsTest, findsOnlyStringsTheLibraryCuts) {
    EXPECT_EQ(holdsStringCutAtNul(GetParam().bytes), GetParam().cut);
}

using namespace std::string_literals;

// Objects: a one-entry dictionary (d1 <key ref> <value ref>) at offset 8, then its key and value.
INSTANTIATE_TEST_SUITE_P(
    Table, EmbeddedNulStringsTest,
    testing::Values(
        CutCase{"asciiValue",
                binaryList("\xd1\x01\x02"
                           "\x55other"
                           "\x53"
                           "a\0b"s,
                           "\x08\x0b\x11"),
                true},
        CutCase{"asciiKey",
                binaryList("\xd1\x01\x02"
                           "\x54k\0ey"s
                           "\x51v",
                           "\x08\x0b\x10"),
                true},
        // 21 characters: the length follows the marker as an integer object.
        CutCase{"longAsciiValue",
                binaryList("\xd1\x01\x02"
                           "\x55other"
                           "\x5f\x10\x15"
                           "0123456789abcdef\0tail"s,
                           "\x08\x0b\x11"),
                true},
        CutCase{"nestedInAnArray",
                binaryList("\xd1\x01\x02"
                           "\x55other"
                           "\xa1\x03"
                           "\x53q\0r"s,
                           "\x08\x0b\x11\x13"),
                true},
        // UTF-16 strings keep their length when read, NUL or not.
        CutCase{"utf16Value",
                binaryList("\xd1\x01\x02"
                           "\x55other"
                           "\x63\x00\xe9\x00\x00\x00x"s,
                           "\x08\x0b\x11"),
                false},
        CutCase{"cleanList",
                binaryList("\xd1\x01\x02"
                           "\x55other"
                           "\x52"
                           "ab",
                           "\x08\x0b\x11"),
                false},
        // Zero bytes outside strings: in the trailer, offsets and integers.
        CutCase{"zeroInAnInteger",
                binaryList("\xd1\x01\x02"
                           "\x55other"
                           "\x11\x00\x00"s,
                           "\x08\x0b\x11"),
                false},
        // A string whose length runs past the end is no string the library reads.
        CutCase{"lengthPastTheEnd",
                binaryList("\xd1\x01\x02"
                           "\x55other"
                           "\x5f\x13\x7f\xff\xff\xff\xff\xff\xff\xff"s,
                           "\x08\x0b\x11"),
                false},
        CutCase{"unsoundTrailer",
                "bplist00\x53"
                "a\0b"s,
                false},
        CutCase{"xmlWithNulByte", "<plist><dict><key>k</key><string>a\0b</string></dict></plist>"s, true},
        CutCase{"cleanXml", "<plist><dict><key>k</key><string>ab</string></dict></plist>", false}),
    [](const testing::TestParamInfo<CutCase>& param) { return param.param.title; });

} // namespace
