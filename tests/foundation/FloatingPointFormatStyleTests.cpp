/*
 * Tests the locale-aware floating-point formatter and its parser. It checks that separators come
 * from locale data, how values are rounded to a precision, grouping and padding, which text
 * parsing accepts, and round trips. Most cases use componentStyle and run in both en_US and de_DE,
 * which swap "." and "," between decimal and grouping separator. Parse failures throw
 * FormatParseError, which the parse test maps to an empty optional.
 */
#include "platform/foundation/FloatingPointFormatStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using foundation::DigitLimits;
using foundation::FloatingPointFormatStyle;
using foundation::Locale;
using foundation::NumberPrecision;

namespace {

// The colour component's style: one to three integer digits, up to two fraction digits.
FloatingPointFormatStyle<double> componentStyle(const char* locale) {
    // precision returns the configured style, so each call yields a fresh style value.
    return FloatingPointFormatStyle<double>(Locale(locale))
        .precision(NumberPrecision::integerAndFractionLength(DigitLimits{1, 3}, DigitLimits{0, 2}));
}

TEST(Locale, SeparatorsComeFromTheLocalesData) {
    EXPECT_EQ(Locale("en_US").decimalSeparator(), ".");
    EXPECT_EQ(Locale("en_US").groupingSeparator(), ",");
    EXPECT_EQ(Locale("de_DE").decimalSeparator(), ",");
    EXPECT_EQ(Locale("de_DE").groupingSeparator(), ".");
}

TEST(FloatingPointFormatStyle, FormatsWithinThePrecision) {
    struct Case {
        double value;
        const char* enUS;
        const char* deDE;
    };
    const std::vector<Case> cases = {
        {255, "255", "255"},
        {127.5, "127.5", "127,5"},
        {12.345678, "12.35", "12,35"},
        {0.5, "0.5", "0,5"},
        {0, "0", "0"},
        {-3.25, "-3.25", "-3,25"},
        {0.004, "0", "0"},
        {-0.001, "0", "0"},
        {1234.5, "1,234.5", "1.234,5"},
        {99.999, "100", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(componentStyle("en_US").format(c.value), c.enUS);
        EXPECT_EQ(componentStyle("de_DE").format(c.value), c.deDE);
    }
    // NaN and infinities get fixed texts rather than digits.
    EXPECT_EQ(componentStyle("en_US").format(NAN), "NaN");
    EXPECT_EQ(componentStyle("en_US").format(-INFINITY), "-∞");
}

// Without a precision, 1/3 shows six fraction digits and grouping is on. NumberGrouping::never
// turns grouping off, and the {3,3}/{2,2} limits pad 7 to "007.00".
TEST(FloatingPointFormatStyle, DefaultPrecisionAndPaddingAndGrouping) {
    const auto style = FloatingPointFormatStyle<double>(Locale("en_US"));
    EXPECT_EQ(style.format(1.0 / 3), "0.333333");
    EXPECT_EQ(style.format(1234567), "1,234,567");
    EXPECT_EQ(style.grouping(foundation::NumberGrouping::never).format(1234567), "1234567");
    const auto padded = style.precision(NumberPrecision::integerAndFractionLength({3, 3}, {2, 2}));
    EXPECT_EQ(padded.format(7), "007.00");
}

TEST(FloatingPointFormatStyle, ParsesWhatItWritesAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<double> enUS; // none: the text is refused
        std::optional<double> deDE;
    };
    // Surrounding spaces and a leading "+" are accepted, as is a trailing decimal separator
    // ("12."). Exponents, hex prefixes, stray letters and text with no digit are refused.
    const std::vector<Case> cases = {
        {"255", 255, 255},
        {"127.5", 127.5, 1275}, // "." groups in German
        {"127,5", 1275, 127.5}, // and "," groups in English
        {"  42 ", 42, 42},
        {"-3.25", -3.25, -325},
        {"+7", 7, 7},
        {"12.", 12, 12},
        {".5", 0.5, std::nullopt}, // a separator with no digit before it is not grouping
        {"1,234.5", 1234.5, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, 123}, // German groups are not counted
        {"1e5", std::nullopt, std::nullopt},
        {"0x1A", std::nullopt, std::nullopt},
    };
    // Maps only FormatParseError to an empty optional; any other exception still fails the test.
    auto parsed = [](const FloatingPointFormatStyle<double>& style,
                     const char* text) -> std::optional<double> {
        try {
            return style.parseStrategy().parse(text);
        } catch (const foundation::FormatParseError&) {
            return std::nullopt;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(componentStyle("en_US"), c.text), c.enUS);
        EXPECT_EQ(parsed(componentStyle("de_DE"), c.text), c.deDE);
    }
}

// Every value has at most two fraction digits, so formatting loses nothing and parsing must return
// the exact value. fr_FR adds a third set of separators, and 1234.75 makes the parser read grouped
// text back.
TEST(FloatingPointFormatStyle, RoundTripsThroughItsOwnText) {
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        const auto style = componentStyle(locale);
        for (double value : {0.0, 1.5, 127.25, 255.0, 1234.75, -8.5})
            EXPECT_DOUBLE_EQ(style.parse(style.format(value)), value);
    }
}

// FAIL runs only if parsing does not throw; the error text must contain the rejected input.
TEST(FloatingPointFormatStyle, ParseErrorsNameTheText) {
    try {
        componentStyle("en_US").parse("twelve");
        FAIL() << "parsed";
    } catch (const foundation::FormatParseError& error) {
        EXPECT_NE(std::string(error.what()).find("twelve"), std::string::npos);
    }
}

} // namespace
