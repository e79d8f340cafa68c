/*
 * Tests a string format style whose formatting hands text back unchanged and whose parsing
 * rewrites it by a strategy: identity keeps everything, while a hex strategy keeps only
 * hexadecimal digits, sets their case and puts its prefix in front. Further tests check that
 * strategies encode as nested one-key objects with payloads under the positional keys "_0" and
 * "_1", that malformed JSON fails with its coding path and message, that equality and hashing
 * follow case and payload, and that a text case codes as one rawValue key.
 */
#include "trellis/foundation/StringFormatStyle.h"
#include "trellis/foundation/TextCaseCoding.h"

#include <gtest/gtest.h>

#include <unordered_set>

using foundation::DecodingError;
using foundation::Json;
using HexStrategy = StringFormatStyle::HexStrategy;
using Strategy = StringFormatStyle::Strategy;

namespace {

// Returns the DecodingError the call must throw; if none is thrown, the failure is recorded and a
// dataCorrupted error is returned so the caller's checks still run.
DecodingError decodingError(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoding succeeded";
    return DecodingError::dataCorrupted({});
}

// One parse check: the input, the style to parse it with, and the text parsing must produce.
struct ParseCase {
    const char* name;
    StringFormatStyle style;
    std::string input;
    std::string parsed;
};

TEST(StringFormatStyle, ParsingNormalisesByStrategyAndFormattingNeverChangesText) {
    const auto hex = [](HexStrategy h) { return StringFormatStyle::hex(std::move(h)); };
    // Traces: with custom uppercase and prefix "0x", the input "0xff" keeps 0, f and f (x is no
    // digit), upper-cases them to 0FF and adds the prefix again, giving "0x0FF". The prefix is
    // added even when no digit survives, so a well strategy turns empty input into "#", and every
    // '#' in the input is dropped with the other non-digits before the single well is put back.
    const std::vector<ParseCase> cases{
        {"upper with well", hex(HexStrategy::uppercasedWithWell()), "#a1b2c3", "#A1B2C3"},
        {"upper with well drops g-z and spaces", hex(HexStrategy::uppercasedWithWell()), "ff 00 zz", "#FF00"},
        {"lower", hex(HexStrategy::lowercased()), "#FFAA00", "ffaa00"},
        {"lower of empty", hex(HexStrategy::lowercased()), "", ""},
        {"lower with well of empty", hex(HexStrategy::lowercasedWithWell()), "", "#"},
        {"upper keeps every digit", hex(HexStrategy::uppercased()), "0123456789abcdefABCDEF0123",
         "0123456789ABCDEFABCDEF0123"},
        {"lower drops letters past f", hex(HexStrategy::lowercased()), "GgHhXyz-+_.E", "e"},
        {"custom upper with prefix", hex(HexStrategy::custom(ui::TextCase::uppercase, "0x")), "0xff",
         "0x0FF"},
        {"custom lower with prefix", hex(HexStrategy::custom(ui::TextCase::lowercase, "$")), "$AB_cd",
         "$abcd"},
        {"custom with empty prefix", hex(HexStrategy::custom(ui::TextCase::lowercase, "")), "#ABC", "abc"},
        {"existing well is removed before the new one", hex(HexStrategy::lowercasedWithWell()), "##12",
         "#12"},
        {"identity keeps everything", StringFormatStyle::identity(), "  #Zz 12\t\xC3\xA9",
         "  #Zz 12\t\xC3\xA9"},
        // Full case mapping: the ligature "ﬀ" upper-cases to "FF", which are hex digits.
        {"ligature upper-cases to two letters", hex(HexStrategy::uppercased()),
         "\xEF\xAC\x80"
         "1",
         "FF1"},
        // A digit carrying a combining mark is one character that is not a digit.
        {"digit with a combining mark goes", hex(HexStrategy::lowercased()),
         "a"
         "e\xCC\x81"
         "b",
         "ab"},
        {"fullwidth digits are not digits", hex(HexStrategy::uppercased()),
         "\xEF\xBC\x91"
         "2",
         "2"},
        {"invalid UTF-8 is dropped", hex(HexStrategy::uppercased()),
         "a\xFF\xFE"
         "b",
         "AB"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing through the style and through its parseStrategy must agree, while format returns
        // the input as given, even text that parse would rewrite.
        EXPECT_EQ(c.style.parse(c.input), c.parsed);
        EXPECT_EQ(c.style.parseStrategy.parse(c.input), c.parsed);
        EXPECT_EQ(c.style.format(c.input), c.input);
    }
}

// Cases and payloads nest: the style holds parseStrategy, each strategy is one key naming its
// case, hex keeps its payload under "_0", custom keeps its text case under "_0" and its prefix
// under "_1", and the text case is itself an object with rawValue.
TEST(StringFormatStyle, EveryStrategyRoundTripsThroughKeyedCoding) {
    const std::vector<std::pair<StringFormatStyle, const char*>> cases{
        {StringFormatStyle::identity(), R"({"parseStrategy": {"identity": {}}})"},
        {StringFormatStyle::hex(HexStrategy::lowercased()),
         R"({"parseStrategy": {"hex": {"_0": {"lowercased": {}}}}})"},
        {StringFormatStyle::hex(HexStrategy::uppercased()),
         R"({"parseStrategy": {"hex": {"_0": {"uppercased": {}}}}})"},
        {StringFormatStyle::hex(HexStrategy::lowercasedWithWell()),
         R"({"parseStrategy": {"hex": {"_0": {"lowercasedWithWell": {}}}}})"},
        {StringFormatStyle::hex(HexStrategy::uppercasedWithWell()),
         R"({"parseStrategy": {"hex": {"_0": {"uppercasedWithWell": {}}}}})"},
        {StringFormatStyle::hex(HexStrategy::custom(ui::TextCase::uppercase, "0x")),
         R"({"parseStrategy": {"hex": {"_0": {"custom": {"_0": {"rawValue": "uppercase"}, "_1": "0x"}}}}})"},
        {StringFormatStyle::hex(HexStrategy::custom(ui::TextCase::lowercase, "")),
         R"({"parseStrategy": {"hex": {"_0": {"custom": {"_0": {"rawValue": "lowercase"}, "_1": ""}}}}})"},
    };
    for (const auto& [style, json] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(foundation::encode(style), Json::parse(json));
        EXPECT_EQ(foundation::decode<StringFormatStyle>(Json::parse(json)), style);
    }
    // A strategy also decodes on its own, without the parseStrategy wrapper.
    EXPECT_EQ(foundation::decodeJSON<Strategy>(R"({"hex": {"_0": {"uppercased": {}}}})"),
              Strategy::hex(HexStrategy::uppercased()));
}

// path is as describe renders it, empty for the root.
struct StrategyErrorCase {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
    const char* description;
};

// A wrong key count fails at the enumeration whose keys they are, a missing payload key at the
// object that lacks it, and an unknown text case down at its rawValue; an unknown top-level key
// leaves parseStrategy missing at the root.
TEST(StringFormatStyle, MalformedStrategiesFailWithTheirPathAndDescription) {
    using K = DecodingError::Kind;
    const std::vector<StrategyErrorCase> cases{
        {R"({"parseStrategy": {"hex": {"_0": {"uppercased": {}}}, "identity": {}}})", K::typeMismatch,
         "parseStrategy", "Invalid number of keys found, expected one."},
        {R"({"parseStrategy": {}})", K::typeMismatch, "parseStrategy",
         "Invalid number of keys found, expected one."},
        {R"({"parseStrategy": {"hex": {"_0": {}}}})", K::typeMismatch, "parseStrategy.hex._0",
         "Invalid number of keys found, expected one."},
        {R"({"parseStrategy": {"hex": {"_0": {"lowercased": {}, "uppercased": {}}}}})", K::typeMismatch,
         "parseStrategy.hex._0", "Invalid number of keys found, expected one."},
        {R"({"parseStrategy": {"hex": {}}})", K::keyNotFound, "parseStrategy.hex",
         "No value associated with key CodingKeys(stringValue: \"_0\", intValue: nil) (\"_0\")."},
        {R"({"parseStrategy": {"hex": {"_0": {"custom": {"_0": {"rawValue": "Uppercase"}, "_1": "#"}}}}})",
         K::dataCorrupted, "parseStrategy.hex._0.custom._0.rawValue", "Unknown case"},
        {R"({"parseStrategy": {"hex": {"_0": {"custom": {"_0": {"rawValue": "lowercase"}}}}}})",
         K::keyNotFound, "parseStrategy.hex._0.custom",
         "No value associated with key CodingKeys(stringValue: \"_1\", intValue: nil) (\"_1\")."},
        {R"({"strategy": {"identity": {}}})", K::keyNotFound, "",
         "No value associated with key CodingKeys(stringValue: \"parseStrategy\", intValue: nil) "
         "(\"parseStrategy\")."},
    };
    for (const StrategyErrorCase& c : cases) {
        SCOPED_TRACE(c.json);
        const DecodingError error = decodingError([&] { foundation::decodeJSON<StringFormatStyle>(c.json); });
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(foundation::describe(error.codingPath()), c.path);
        EXPECT_STREQ(error.what(), c.description);
    }
}

TEST(StringFormatStyle, EqualityAndHashingFollowCaseAndPayload) {
    const std::unordered_set<StringFormatStyle> styles{
        StringFormatStyle::identity(),
        StringFormatStyle::hex(HexStrategy::lowercased()),
        StringFormatStyle::hex(HexStrategy::lowercased()),
        StringFormatStyle::hex(HexStrategy::custom(ui::TextCase::lowercase, "#")),
        StringFormatStyle::hex(HexStrategy::custom(ui::TextCase::uppercase, "#")),
        StringFormatStyle::hex(HexStrategy::custom(ui::TextCase::uppercase, "0x")),
    };
    // Six inserts with one duplicate, lowercased twice, leave five; custom strategies that differ
    // in case or prefix alone stay apart.
    EXPECT_EQ(styles.size(), 5u);
    // `identity` holds no hex payload: it differs from every hex strategy.
    EXPECT_NE(Strategy::identity(), Strategy::hex(HexStrategy::lowercased()));
    // A named case and a custom strategy are different cases, so lowercasedWithWell does not equal
    // custom with lowercase and "#".
    EXPECT_NE(HexStrategy::lowercasedWithWell(), HexStrategy::custom(ui::TextCase::lowercase, "#"));
}

// Encodes as {"rawValue": name}, and decoding that encoded form gives back the same case for both.
TEST(TextCaseCoding, OneRawValueKeyHoldingTheCaseName) {
    EXPECT_EQ(foundation::encode(ui::TextCase::uppercase), Json::parse(R"({"rawValue": "uppercase"})"));
    EXPECT_EQ(foundation::encode(ui::TextCase::lowercase), Json::parse(R"({"rawValue": "lowercase"})"));
    for (const ui::TextCase textCase : {ui::TextCase::uppercase, ui::TextCase::lowercase})
        EXPECT_EQ(foundation::decode<ui::TextCase>(foundation::encode(textCase)), textCase);
}

// Case names match exactly, capitals included; a null rawValue is valueNotFound rather than
// typeMismatch, a missing key is reported at the root, and a bare string fails because an object
// is expected.
TEST(TextCaseCoding, AnyOtherValueFails) {
    using K = DecodingError::Kind;
    const std::vector<StrategyErrorCase> cases{
        {R"({"rawValue": "Uppercase"})", K::dataCorrupted, "rawValue", "Unknown case"},
        {R"({"rawValue": "LOWERCASE"})", K::dataCorrupted, "rawValue", "Unknown case"},
        {R"({"rawValue": ""})", K::dataCorrupted, "rawValue", "Unknown case"},
        {R"({"rawValue": 1})", K::typeMismatch, "rawValue",
         "Expected to decode String but found a number instead."},
        {R"({"rawValue": null})", K::valueNotFound, "rawValue",
         "Expected String value but found null instead."},
        {R"({})", K::keyNotFound, "",
         "No value associated with key CodingKeys(stringValue: \"rawValue\", intValue: nil) (\"rawValue\")."},
        {R"("uppercase")", K::typeMismatch, "",
         "Expected to decode Dictionary<String, Any> but found a string instead."},
    };
    for (const StrategyErrorCase& c : cases) {
        SCOPED_TRACE(c.json);
        const DecodingError error = decodingError([&] { foundation::decodeJSON<ui::TextCase>(c.json); });
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(foundation::describe(error.codingPath()), c.path);
        EXPECT_STREQ(error.what(), c.description);
    }
}

} // namespace
