/*
 * Checks the colour helpers against tables of worked cases. toHex clamps red, green and blue to
 * 0–1, multiplies each by 255, truncates, and writes six upper-case digits after '#', dropping
 * alpha. colorFromHex trims the text, drops each '#' and reads hex; when it refuses text it
 * returns empty and logs one line. The RGB and HSB converters invert each other, and HSBColor's
 * JSON coding and hashing agree with its equality.
 */
#include "trellis/foundation/ColorSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

using foundation::Json;

namespace {

// NaN and the infinities feed the clamping rows: NaN yields 00, +inf yields FF and -inf yields 00.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct HexCase {
    ui::RGBA rgba;
    const char* hex;
};

TEST(ColorSupport, ToHexTruncatesClampedComponentsAndIgnoresAlpha) {
    // Worked for the last row: blue 0.25 times 255 is 63.75, which truncates to 63, written 3F,
    // where rounding would have given 40.
    const std::vector<HexCase> cases{
        {{1, 1, 1, 1}, "#FFFFFF"},
        {{0, 0, 0, 0}, "#000000"},
        {{0x1A / 255.0, 0x2B / 255.0, 0x3C / 255.0, 0.3}, "#1A2B3C"},
        {{0.5, 0.5, 0.5, 1}, "#7F7F7F"},                  // 127.5 truncates
        {{std::nextafter(1.0, 0.0), 0, 0, 1}, "#FE0000"}, // just below 255 truncates to FE
        {{1.5, -0.2, 2, 1}, "#FF00FF"},                   // out of range clamps
        {{nan, 1, nan, 1}, "#00FF00"},                    // NaN counts as 0
        {{inf, -inf, 0.25, 1}, "#FF003F"},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(toHex(c.rgba), c.hex);
        // Each row goes through both the RGBA and the Color overload, so the two must agree digit
        // for digit.
        EXPECT_EQ(toHex(ui::Color(c.rgba)), c.hex);
    }
    // Named colours resolve first (light appearance).
    EXPECT_EQ(toHex(ui::Color::white()), "#FFFFFF");
    // clear has zero alpha yet still yields #000000, since alpha never reaches the hex.
    EXPECT_EQ(toHex(ui::Color::clear()), "#000000");
}

TEST(ColorSupport, EveryEightBitComponentSurvivesHexAndBack) {
    // Over the loop, red and green each take all 256 values and blue takes 0 to 127; value 200,
    // for instance, gives #C83764.
    for (int value = 0; value < 256; ++value) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", value, 255 - value, value / 2);
        const auto color = colorFromHex(hex);
        ASSERT_TRUE(color.has_value()) << hex;
        EXPECT_EQ(toHex(*color), hex);
    }
}

struct ParseCase {
    const char* text;
    std::optional<const char*> hex; // none: the text is refused
};

TEST(ColorSupport, HexTextParsesOrIsRefusedWithOneLogLine) {
    // Worked rows: "FFa1b2c3" reads as 0xFFA1B2C3 and keeps only A1B2C3, while "+abc" leaves four
    // characters after trimming, so it reads as 0xABC and pads to #000ABC.
    const std::vector<ParseCase> cases{
        {" #abc \n", "#AABBCC"},
        {"ABC", "#AABBCC"},
        {"abc", "#AABBCC"},
        {"##12ab3C", "#12AB3C"},
        {"1#2#3", "#112233"}, // every "#" goes, wherever it stands, then three characters double
        {"#000000", "#000000"},
        {"000", "#000000"},
        {"#000", "#000000"},
        {"+abc", "#000ABC"}, // four characters: no doubling; a plus sign is allowed
        {"\xC2\xA0"
         "a1b2c3\xE2\x80\xA8",
         "#A1B2C3"},                            // no-break space and line separator trim too
        {"FFa1b2c3", "#A1B2C3"},                // only the lowest 24 bits count
        {"00000000000000000000001", "#000001"}, // leading zeros do not overflow
        {"#0000", std::nullopt},
        {"0", std::nullopt},
        {"00", std::nullopt},
        {"zz", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"+", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"12 34", std::nullopt},
        {"0x123456", std::nullopt},
        {"10000000000000000", std::nullopt}, // 17 digits overflow 64 bits
        {"%s%n%x", std::nullopt},
        {"\xFF\xFE\xFD", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Stderr is captured around the single parse call, so accepted text must log nothing and
        // refused text exactly one line.
        testing::internal::CaptureStderr();
        const auto color = colorFromHex(c.text);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.hex) {
            ASSERT_TRUE(color.has_value());
            EXPECT_EQ(toHex(*color), *c.hex);
            // Even the eight-digit row, whose top byte is FF, gives alpha 1, because hex text
            // never sets opacity.
            EXPECT_EQ(color->resolve().alpha, 1);
            EXPECT_EQ(log, "");
        } else {
            EXPECT_FALSE(color.has_value());
            // One line, ending with the untouched argument; a format directive stays as typed.
            const std::string expected = std::string("Invalid HEX value provided: ") + c.text + "\n";
            // Only the tail of the log is compared, so any prefix the logger writes before the
            // message is allowed; the newline count then pins the output to one line.
            ASSERT_GE(log.size(), expected.size()) << log;
            EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
        }
    }
}

TEST(ColorSupport, TheUntrimmedTextIsLogged) {
    testing::internal::CaptureStderr();
    // The log repeats the argument as passed: the two leading spaces and the tab survive, though
    // parsing trims them.
    EXPECT_FALSE(colorFromHex("  #0000\t").has_value());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Invalid HEX value provided:   #0000\t\n"), std::string::npos) << log;
}

struct ComponentsCase {
    ui::RGBA rgba;
    HSBColor hsb;
};

TEST(ColorSupport, ComponentsInRGBAndHSB) {
    // Worked for the last row (0.2, 0.4, 0.3): the maximum 0.4 is the brightness, max minus min is
    // 0.2 so saturation is 0.2/0.4 = 0.5, and with green largest the hue is (2 + (0.3 −
    // 0.2)/0.2)/6 = 5/12.
    const std::vector<ComponentsCase> cases{
        {{1, 0, 0, 1}, {0, 1, 1, 1}},         {{0, 1, 0, 0.5}, {1.0 / 3, 1, 1, 0.5}},
        {{0, 0, 1, 1}, {2.0 / 3, 1, 1, 1}},   {{1, 0, 1, 1}, {5.0 / 6, 1, 1, 1}},
        {{0.5, 0.5, 0.5, 1}, {0, 0, 0.5, 1}}, // grey: hue and saturation 0
        {{0, 0, 0, 0.25}, {0, 0, 0, 0.25}},   {{0.2, 0.4, 0.3, 1}, {5.0 / 12, 0.5, 0.4, 1}},
    };
    for (const ComponentsCase& c : cases) {
        SCOPED_TRACE(toHex(c.rgba));
        const HSBColor hsb = hsbaComponents(ui::Color(c.rgba));
        EXPECT_NEAR(hsb.hue, c.hsb.hue, 1e-12);
        EXPECT_NEAR(hsb.saturation, c.hsb.saturation, 1e-12);
        EXPECT_NEAR(hsb.brightness, c.hsb.brightness, 1e-12);
        EXPECT_EQ(hsb.opacity, c.hsb.opacity);
        EXPECT_EQ(rgbaComponents(ui::Color(c.rgba)), c.rgba);
        // The reverse conversion starts from the table's HSB, not the computed one, so each
        // direction is checked on its own.
        const ui::RGBA back = rgbaFromHSB(c.hsb);
        EXPECT_NEAR(back.red, c.rgba.red, 1e-12);
        EXPECT_NEAR(back.green, c.rgba.green, 1e-12);
        EXPECT_NEAR(back.blue, c.rgba.blue, 1e-12);
        EXPECT_EQ(back.alpha, c.rgba.alpha);
    }
    // A hue of 1 is red again, like 0.
    EXPECT_EQ(rgbaFromHSB({1, 1, 1, 1}), (ui::RGBA{1, 0, 0, 1}));
    // Saturation 0 with brightness 1 is white for any hue, and opacity 0.5 carries straight into
    // alpha.
    EXPECT_EQ(colorFromHSB({0, 0, 1, 0.5}).resolve(), (ui::RGBA{1, 1, 1, 0.5}));
}

TEST(ColorSupport, HSBColorCodesItsFourFieldsAndHashesZeroAndMinusZeroAlike) {
    const HSBColor color{0.25, 0.5, 0.75, 1};
    EXPECT_EQ(foundation::encode(color),
              Json::parse(R"({"hue": 0.25, "saturation": 0.5, "brightness": 0.75, "opacity": 1})"));
    EXPECT_EQ(foundation::decode<HSBColor>(foundation::encode(color)), color);
    // Leaving out brightness must throw keyNotFound naming that key; ADD_FAILURE fires only if
    // decoding returns normally.
    try {
        foundation::decodeJSON<HSBColor>(R"({"hue": 0.25, "saturation": 0.5, "opacity": 1})");
        ADD_FAILURE();
    } catch (const foundation::DecodingError& error) {
        EXPECT_EQ(error.kind(), foundation::DecodingError::Kind::keyNotFound);
        EXPECT_EQ(error.key()->stringValue, "brightness");
    }
    EXPECT_EQ((HSBColor{0, 0, 0, 1}), (HSBColor{-0.0, 0, 0, 1}));
    // 0.0 and -0.0 compare equal, so their hashes must match as well, or an unordered container
    // could keep both as separate keys.
    EXPECT_EQ((HSBColor{0, 0, 0, 1}).hashValue(), (HSBColor{-0.0, 0, 0, 1}).hashValue());
    // The repeated colour collapses and the one differing only in opacity stays, leaving two.
    const std::unordered_set<HSBColor> colors{color, color, {0.25, 0.5, 0.75, 0.5}};
    EXPECT_EQ(colors.size(), 2u);
}

TEST(ColorSupport, DisabledControlTextIsOneSharedQuarterOpaqueLabelColour) {
    EXPECT_EQ(&disabledControlText(), &disabledControlText());
    const ui::RGBA light = disabledControlText().resolve();
    EXPECT_EQ(light.red, 0);
    EXPECT_NEAR(light.alpha, 0.25, 1e-12);
    // Light resolves red to 0 and dark resolves it to 1, each at a quarter alpha.
    const ui::RGBA dark = disabledControlText().resolve({std::nullopt, ui::ColorScheme::dark});
    EXPECT_EQ(dark.red, 1);
    EXPECT_NEAR(dark.alpha, 0.25, 1e-12);
}

} // namespace
