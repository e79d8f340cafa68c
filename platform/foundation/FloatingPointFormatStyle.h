#pragma once
// The platform's format style for floating-point numbers, with its parse strategy: a number
// shown with a locale's decimal and grouping separators, within a precision (how many integer
// and fraction digits), and read back from such text. Values only; thread-safe.
//
//     foundation::FloatingPointFormatStyle<double>(foundation::Locale::autoupdatingCurrent())
//         .precision(foundation::NumberPrecision::integerAndFractionLength({1, 3}, {0, 2}))
//     style.format(127.5)      // "127.5"
//     style.parse("127.5")     // 127.5; throws foundation::FormatParseError on "12x"
#include <stdexcept>
#include <string>
#include <string_view>

namespace foundation {

/// A locale as number formatting uses it: its identifier and its separators (from ICU's data).
class Locale {
  public:
    /// "en_US", "de_DE", "fr_FR" ...; an unknown identifier gets the root locale's separators.
    explicit Locale(std::string identifier);
    /// The process's locale (from the environment's LANG and LC_* variables).
    static Locale current();
    /// The platform's locale that follows the user's settings; here the same as `current`.
    static Locale autoupdatingCurrent() { return current(); }

    const std::string& identifier() const { return identifier_; }
    const std::string& decimalSeparator() const { return decimalSeparator_; }
    const std::string& groupingSeparator() const { return groupingSeparator_; }
    friend bool operator==(const Locale&, const Locale&) = default;

  private:
    std::string identifier_;
    std::string decimalSeparator_ = ".";
    std::string groupingSeparator_ = ",";
};

/// Closed ranges of digit counts.
struct DigitLimits {
    int lower = 0;
    int upper = 0;
    friend bool operator==(const DigitLimits&, const DigitLimits&) = default;
};

/// How many digits a number shows.
struct NumberPrecision {
    DigitLimits integerLimits{1, 1000};
    DigitLimits fractionLimits{0, 6};

    /// At least `integerLimits.lower` integer digits (padded with zeros) and between the two
    /// fraction limits of fraction digits (rounded to the upper one, trailing zeros dropped down to
    /// the lower one). Integer digits past the upper limit are still shown: a number is never
    /// cut short.
    static NumberPrecision integerAndFractionLength(DigitLimits integerLimits, DigitLimits fractionLimits) {
        return {integerLimits, fractionLimits};
    }
    static NumberPrecision fractionLength(DigitLimits fractionLimits) { return {{1, 1000}, fractionLimits}; }
    friend bool operator==(const NumberPrecision&, const NumberPrecision&) = default;
};

enum class NumberGrouping { automatic, never };

/// Thrown when text does not read as a number.
class FormatParseError : public std::invalid_argument {
  public:
    explicit FormatParseError(const std::string& text);
};

/// The untyped core of the style (double precision).
class FloatingPointFormat {
  public:
    explicit FloatingPointFormat(Locale locale) : locale_(std::move(locale)) {}

    std::string format(double value) const;
    /// Reads text written the way `format` writes it: an optional sign, digits with grouping
    /// separators in the integer part, an optional decimal separator and fraction. Spaces around
    /// are ignored. Throws `FormatParseError` for anything else (empty text included).
    double parse(std::string_view text) const;

    Locale locale_;
    NumberPrecision precision_;
    NumberGrouping grouping_ = NumberGrouping::automatic;
    friend bool operator==(const FloatingPointFormat&, const FloatingPointFormat&) = default;
};

template <class Value> class FloatingPointFormatStyle {
  public:
    using FormatInput = Value;
    using FormatOutput = std::string;

    /// The parse strategy of a style: reads what the style writes.
    class ParseStrategy {
      public:
        explicit ParseStrategy(FloatingPointFormat core) : core_(std::move(core)) {}
        Value parse(std::string_view text) const { return static_cast<Value>(core_.parse(text)); }

      private:
        FloatingPointFormat core_;
    };

    explicit FloatingPointFormatStyle(Locale locale = Locale::autoupdatingCurrent())
        : core_(std::move(locale)) {}

    FloatingPointFormatStyle precision(NumberPrecision precision) const {
        FloatingPointFormatStyle copy = *this;
        copy.core_.precision_ = precision;
        return copy;
    }
    FloatingPointFormatStyle grouping(NumberGrouping grouping) const {
        FloatingPointFormatStyle copy = *this;
        copy.core_.grouping_ = grouping;
        return copy;
    }
    FloatingPointFormatStyle locale(Locale locale) const {
        FloatingPointFormatStyle copy = *this;
        copy.core_.locale_ = std::move(locale);
        return copy;
    }

    std::string format(Value value) const { return core_.format(static_cast<double>(value)); }
    ParseStrategy parseStrategy() const { return ParseStrategy(core_); }
    Value parse(std::string_view text) const { return parseStrategy().parse(text); }

    const Locale& locale() const { return core_.locale_; }
    friend bool operator==(const FloatingPointFormatStyle&, const FloatingPointFormatStyle&) = default;

  private:
    FloatingPointFormat core_;
};

} // namespace foundation
