/*
 * Tests the Encoder and Decoder, which turn values into a Json tree and back through keyed and
 * unkeyed containers. Types take part by giving an encode member and a static decode. Raw-string
 * enumerations take part through a RawStringEnum specialisation instead. The tests pin round
 * trips, how optionals and empty values come out, and that nested containers stay valid while
 * their array grows. They also pin the exact kind, coding path and message of each DecodingError
 * or EncodingError.
 */
#include "platform/foundation/Coder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

using foundation::CodingKey;
using foundation::DecodingError;
using foundation::Json;

namespace {

// Keyed by "label" and "steps". decode reads the keys back in the same order that encode writes
// them.
struct Inner {
    std::string label;
    std::vector<int> steps;
    friend bool operator==(const Inner&, const Inner&) = default;

    void encode(foundation::Encoder& encoder) const {
        auto container = encoder.container();
        container.encode("label", label);
        container.encode("steps", steps);
    }
    static Inner decode(const foundation::Decoder& decoder) {
        const auto container = decoder.container();
        return {container.decode<std::string>("label"), container.decode<std::vector<int>>("steps")};
    }
};

// Covers a bool, a fixed-width integer, a double, an optional, a nested keyed value and an array
// of them. decode throws at the first field that fails, in the order listed.
struct Sample {
    bool flag = false;
    std::int32_t count = 0;
    double ratio = 0;
    std::optional<double> width;
    Inner inner;
    std::vector<Inner> more;
    friend bool operator==(const Sample&, const Sample&) = default;

    void encode(foundation::Encoder& encoder) const {
        auto container = encoder.container();
        container.encode("flag", flag);
        container.encode("count", count);
        container.encode("ratio", ratio);
        // encodeIfPresent writes no "width" key at all when the optional is empty.
        container.encodeIfPresent("width", width);
        container.encode("inner", inner);
        container.encode("more", more);
    }
    static Sample decode(const foundation::Decoder& decoder) {
        const auto container = decoder.container();
        Sample sample;
        sample.flag = container.decode<bool>("flag");
        sample.count = container.decode<std::int32_t>("count");
        sample.ratio = container.decode<double>("ratio");
        // decodeIfPresent gives nullopt when the key is missing or holds null. A value of the
        // wrong type still throws.
        sample.width = container.decodeIfPresent<double>("width");
        sample.inner = container.decode<Inner>("inner");
        sample.more = container.decode<std::vector<Inner>>("more");
        return sample;
    }
};

// Writes nothing at all: the platform stores an empty object in its place.
struct Silent {
    void encode(foundation::Encoder&) const {}
    static Silent decode(const foundation::Decoder&) { return {}; }
};

// Given string case names by the RawStringEnum specialisation below.
enum class Fruit { apple, pear };

} // namespace

// typeName appears in decode error messages, as in "Cannot initialize Fruit". The order of cases
// is the order that allCases returns.
template <> struct foundation::RawStringEnum<Fruit> {
    static constexpr std::string_view typeName = "Fruit";
    static constexpr std::array cases{std::pair{Fruit::apple, std::string_view("apple")},
                                      std::pair{Fruit::pear, std::string_view("pear")}};
};

namespace {

// Fills every field, including a nested array with an empty element, so a round trip touches each
// container kind.
Sample fullSample() {
    return {true, -7, 0.25, 320.0, {"a", {1, 2, 3}}, {{"b", {}}, {"c", {4}}}};
}

TEST(Coder, RoundTripsNestedKeyedAndUnkeyedValues) {
    // Encodes to a Json tree, compares it with hand-written JSON, then decodes both from the tree
    // and through JSON text.
    const Json json = foundation::encode(fullSample());
    EXPECT_EQ(json, Json::parse(R"({"flag": true, "count": -7, "ratio": 0.25, "width": 320,
        "inner": {"label": "a", "steps": [1, 2, 3]},
        "more": [{"label": "b", "steps": []}, {"label": "c", "steps": [4]}]})"));
    EXPECT_EQ(foundation::decode<Sample>(json), fullSample());
    EXPECT_EQ(foundation::decodeJSON<Sample>(foundation::encodeJSON(fullSample())), fullSample());
}

TEST(Coder, AbsentOptionalIsLeftOutAndAbsentOrNullDecodesAsNone) {
    Sample sample = fullSample();
    sample.width.reset();
    Json json = foundation::encode(sample);
    EXPECT_FALSE(json.contains("width"));
    EXPECT_EQ(foundation::decode<Sample>(json).width, std::nullopt);
    json["width"] = nullptr;
    EXPECT_EQ(foundation::decode<Sample>(json).width, std::nullopt);
}

// Inside an array, an empty optional keeps its position as null instead of being dropped.
TEST(Coder, OptionalInAnArrayCodesAsNull) {
    const std::vector<std::optional<int>> values{1, std::nullopt, 3};
    const Json json = foundation::encode(values);
    EXPECT_EQ(json, Json::parse("[1, null, 3]"));
    EXPECT_EQ(foundation::decode<std::vector<std::optional<int>>>(json), values);
}

// Even an array of such values gets one {} for each element.
TEST(Coder, AValueThatEncodesNothingBecomesAnEmptyObject) {
    EXPECT_EQ(foundation::encode(Silent{}), Json::object());
    EXPECT_EQ(foundation::encode(std::vector<Silent>(2)), Json::parse("[{}, {}]"));
}

// first is a keyed container taken at index 0 before 64 more elements are appended. The write
// through it afterwards must still land in element 0. The 66 elements are: first, 64 integers,
// then the [1.5, null] pair.
TEST(Coder, NestedContainersOfAnArrayStayValidWhileTheArrayGrows) {
    struct Grid {
        void encode(foundation::Encoder& encoder) const {
            auto rows = encoder.unkeyedContainer();
            auto first = rows.nestedContainer();
            for (int i = 0; i < 64; ++i)
                rows.encode(i); // moves the array's storage many times
            first.encode("late", true);
            auto pair = rows.nestedUnkeyedContainer();
            pair.encode(1.5);
            pair.encodeNil();
        }
    };
    const Json json = foundation::encode(Grid{});
    ASSERT_EQ(json.size(), 66u);
    EXPECT_EQ(json[0], Json::parse(R"({"late": true})"));
    EXPECT_EQ(json[65], Json::parse("[1.5, null]"));
}

// NaN and both infinities have no JSON form. Encoding must throw an EncodingError whose path is
// the failing key, "width".
TEST(Coder, EncodingNumbersJSONCannotHoldFails) {
    for (const double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        Sample sample = fullSample();
        sample.inner.steps.clear();
        sample.width = value;
        try {
            foundation::encode(sample);
            ADD_FAILURE() << "encoded " << value;
        } catch (const foundation::EncodingError& error) {
            EXPECT_EQ(foundation::describe(error.codingPath()), "width");
            EXPECT_NE(std::string(error.what()).find("directly in JSON."), std::string::npos);
        }
    }
}

TEST(Coder, TextThatIsNotUTF8CannotBeWrittenOut) {
    // Bytes that are not UTF-8 go into the Json tree without error; the failure comes only when
    // the tree is turned into text.
    const Json json = foundation::encode(std::string("\xff\xfe"));
    EXPECT_THROW(foundation::serializeJSON(json), foundation::EncodingError);
}

TEST(Coder, RawStringEnumerationsCodeAsTheirCaseName) {
    EXPECT_EQ(foundation::encode(Fruit::pear), Json("pear"));
    EXPECT_EQ(foundation::decode<Fruit>(Json("apple")), Fruit::apple);
    EXPECT_EQ(foundation::allCases<Fruit>(), (std::vector{Fruit::apple, Fruit::pear}));
    try {
        // Matching is case-sensitive, so "Apple" fails. The path "[1]" names the second element.
        foundation::decode<std::vector<Fruit>>(Json::parse(R"(["pear", "Apple"])"));
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(foundation::describe(error.codingPath()), "[1]");
        EXPECT_STREQ(error.what(), "Cannot initialize Fruit from invalid String value Apple");
    }
}

TEST(Coder, OnlyCaseKeyIgnoresKeysThatNameNoCase) {
    const Json json = Json::parse(R"({"menu": {}, "note": 1})");
    const auto container = foundation::Decoder(json).container();
    // onlyCaseKey returns the single key that is one of the listed case names. Other keys, like
    // "note", are ignored. With no case key at all, it throws.
    EXPECT_EQ(container.onlyCaseKey({"menu", "segmented"}, "Style"), "menu");
    const Json none = Json::parse(R"({"note": 1})");
    EXPECT_THROW(foundation::Decoder(none).container().onlyCaseKey({"menu", "segmented"}, "Style"),
                 DecodingError);
}

// When fits is true, decode must succeed and may check the value. When it is false, decode must
// throw dataCorrupted with "does not fit in".
struct IntegerCase {
    const char* json;
    std::function<void(const Json&)> decode;
    bool fits;
};

// The ranges are int8 from -128 to 127 and uint32 from 0 up. A whole double such as 4.0 decodes;
// 4.5 does not. 9223372036854775808.0 is 2^63, one past INT64_MAX, while -2^63 is exactly
// INT64_MIN and fits.
TEST(Coder, IntegersMustBeWholeAndFitTheirType) {
    const std::vector<IntegerCase> cases{
        {"127", [](const Json& j) { EXPECT_EQ(foundation::decode<std::int8_t>(j), 127); }, true},
        {"128", [](const Json& j) { foundation::decode<std::int8_t>(j); }, false},
        {"-129", [](const Json& j) { foundation::decode<std::int8_t>(j); }, false},
        {"-1", [](const Json& j) { foundation::decode<std::uint32_t>(j); }, false},
        {"4.0", [](const Json& j) { EXPECT_EQ(foundation::decode<int>(j), 4); }, true},
        {"4.5", [](const Json& j) { foundation::decode<int>(j); }, false},
        {"18446744073709551615",
         [](const Json& j) { EXPECT_EQ(foundation::decode<std::uint64_t>(j), UINT64_MAX); }, true},
        {"18446744073709551615", [](const Json& j) { foundation::decode<std::int64_t>(j); }, false},
        {"9223372036854775808.0", [](const Json& j) { foundation::decode<std::int64_t>(j); }, false},
        {"-9223372036854775808.0",
         [](const Json& j) { EXPECT_EQ(foundation::decode<std::int64_t>(j), INT64_MIN); }, true},
        {"1e300", [](const Json& j) { foundation::decode<std::uint64_t>(j); }, false},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.json);
        const Json json = Json::parse(c.json);
        if (c.fits) {
            c.decode(json);
            continue;
        }
        try {
            c.decode(json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_NE(std::string(error.what()).find("does not fit in"), std::string::npos) << error.what();
        }
    }
}

struct MalformedCase {
    const char* name;
    const char* json;
    DecodingError::Kind kind;
    const char* path;
    const char* description;
};

// base has every required key, and with() appends extra members to it. stepsString and
// labelMissing therefore hold "more" twice, and the expected path more[0] shows that the later
// value is the one decoded. Some cases also carry an invalid "inner": {}, but the error comes from
// the earlier field, because decoding stops at the first failure.
TEST(Coder, MalformedInputsFailWithTheKindPathAndDescription) {
    using K = DecodingError::Kind;
    const auto base =
        R"("flag": true, "count": 1, "ratio": 1, "inner": {"label": "a", "steps": []}, "more": [])";
    auto with = [&](const std::string& extra) { return "{" + std::string(base) + extra + "}"; };
    const std::string flagAsString = R"({"flag": "yes", "count": 1, "ratio": 1, "inner": {}, "more": []})";
    const std::string ratioNull = R"({"flag": true, "count": 1, "ratio": null, "inner": {}, "more": []})";
    // The key error carries the path of its container, which is empty here, and names the key in
    // its message.
    const std::string noCount = R"({"flag": true, "ratio": 1, "inner": {}, "more": []})";
    const std::string stepsString = with(R"(, "more": [{"label": "b", "steps": [1, "2"]}])");
    const std::string innerArray = R"({"flag": true, "count": 1, "ratio": 1, "inner": [], "more": []})";
    const std::string labelMissing = with(R"(, "more": [{"steps": []}])");
    const std::string widthText = with(R"(, "width": "wide")");
    const std::vector<MalformedCase> cases{
        {"top level is an array", "[]", K::typeMismatch, "",
         "Expected to decode Dictionary<String, Any> but found an array instead."},
        {"top level is null", "null", K::valueNotFound, "",
         "Cannot get keyed decoding container -- found null value instead"},
        {"bool given as text", flagAsString.c_str(), K::typeMismatch, "flag",
         "Expected to decode Bool but found a string instead."},
        {"number is null", ratioNull.c_str(), K::valueNotFound, "ratio",
         "Expected Double value but found null instead."},
        {"key missing", noCount.c_str(), K::keyNotFound, "",
         "No value associated with key CodingKeys(stringValue: \"count\", intValue: nil) (\"count\")."},
        {"wrong element deep down", stepsString.c_str(), K::typeMismatch, "more[0].steps[1]",
         "Expected to decode Int32 but found a string instead."},
        {"object given as array", innerArray.c_str(), K::typeMismatch, "inner",
         "Expected to decode Dictionary<String, Any> but found an array instead."},
        {"key missing in array element", labelMissing.c_str(), K::keyNotFound, "more[0]",
         "No value associated with key CodingKeys(stringValue: \"label\", intValue: nil) (\"label\")."},
        {"optional of the wrong type", widthText.c_str(), K::typeMismatch, "width",
         "Expected to decode Double but found a string instead."},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            foundation::decodeJSON<Sample>(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(foundation::describe(error.codingPath()), c.path);
            EXPECT_STREQ(error.what(), c.description);
        }
    }
}

TEST(Coder, KeyNotFoundNamesTheMissingKey) {
    try {
        foundation::decodeJSON<Sample>(R"({"flag": true, "ratio": 1})");
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        ASSERT_TRUE(error.key().has_value());
        // CodingKey::named("count") must equal the key that the error reports, not only a name
        // found in the message.
        EXPECT_EQ(*error.key(), CodingKey::named("count"));
    }
}

TEST(Coder, ShortArrayFailsAtTheMissingPosition) {
    try {
        struct Pair {
            static Pair decode(const foundation::Decoder& decoder) {
                auto items = decoder.unkeyedContainer();
                items.decode<double>();
                items.decode<double>();
                return {};
            }
        };
        // The array has one element, so the second decode is at index 1. It fails as valueNotFound
        // for Double.
        foundation::decode<Pair>(Json::parse("[1]"));
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::valueNotFound);
        EXPECT_EQ(error.type(), "Double");
        EXPECT_EQ(foundation::describe(error.codingPath()), "[1]");
        EXPECT_STREQ(error.what(), "Unkeyed container is at end.");
    }
}

TEST(Coder, TextThatIsNotJSONIsCorruptData) {
    // Every case, whether empty, truncated, trailing text, NaN, single quotes, invalid UTF-8, a
    // number out of double range or a trailing comma, gives the same dataCorrupted error with an
    // empty path.
    for (const char* text : {"", "{", "{\"a\": }", "[1, 2", "{\"a\": 1} trailing", "nan", "{'a': 1}",
                             "\"\xff\"", "1e400", "{\"a\": 1,}"}) {
        SCOPED_TRACE(text);
        try {
            foundation::decodeJSON<Sample>(text);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_TRUE(error.codingPath().empty());
            EXPECT_STREQ(error.what(), "The given data was not valid JSON.");
        }
    }
}

TEST(Coder, DeeplyNestedTextIsRejectedOrDecodedWithoutCrashing) {
    // 100000 levels of nesting must end in a DecodingError, not a crash.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(foundation::decodeJSON<Sample>(deep), DecodingError);
}

} // namespace
