/*
 * Formats and parses floating-point numbers in a locale's decimal and grouping separators, which
 * Locale reads once from ICU's symbols. format prints the absolute value with printf's fixed
 * notation at the upper fraction limit. It then trims trailing zeros down to the lower limit, pads
 * the integer digits, and adds the sign, groups and separator. parse goes the other way: it turns
 * locale text into plain ASCII digits with an optional '-' and '.', and hands that to from_chars,
 * throwing FormatParseError on any stray character.
 */
#include "platform/foundation/FloatingPointFormatStyle.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace foundation {
namespace {

// Converts one ICU symbol from UTF-16 to a UTF-8 std::string.
std::string symbol(const icu::DecimalFormatSymbols& symbols,
                   icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
    std::string out;
    symbols.getConstSymbol(which).toUTF8String(out);
    return out;
}

// Returns a view into the caller's text and never copies it.
std::string_view trimmed(std::string_view text) {
    // Plain spaces and tabs, and the no-break spaces some locales group with.
    auto isSpace = [](std::string_view t, std::size_t at) -> std::size_t {
        if (t[at] == ' ' || t[at] == '\t' || t[at] == '\n' || t[at] == '\r')
            return 1;
        // The two no-break spaces are matched as their UTF-8 byte sequences, which are 2 and 3
        // bytes long.
        if (t.substr(at, 2) == "\u00A0")
            return 2;
        if (t.substr(at, 3) == "\u202F")
            return 3;
        return 0;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t n = isSpace(text, start);
        if (n == 0)
            break;
        start += n;
    }
    text.remove_prefix(start);
    while (!text.empty()) {
        std::size_t n = 0;
        // From the end, every width from 1 to 3 is tried and the widest one that is a whole space
        // is kept. This lets a trailing 3-byte no-break space be removed in one step.
        for (std::size_t width : {1u, 2u, 3u})
            if (text.size() >= width && isSpace(text, text.size() - width) == width)
                n = width;
        if (n == 0)
            break;
        text.remove_suffix(n);
    }
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A separator goes before each digit that has a multiple of three digits after it, so "1234567"
// with "," gives "1,234,567". Three or fewer digits stay as they are.
std::string grouped(const std::string& digits, const std::string& separator) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {
    UErrorCode status = U_ZERO_ERROR;
    // If ICU fails, the separators keep the values they were first given.
    const icu::DecimalFormatSymbols symbols(icu::Locale(identifier_.c_str()), status);
    if (U_FAILURE(status))
        return;
    decimalSeparator_ = symbol(symbols, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    groupingSeparator_ = symbol(symbols, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
}

Locale Locale::current() {
    return Locale(icu::Locale::getDefault().getName());
}

FormatParseError::FormatParseError(const std::string& text)
    : std::invalid_argument("Cannot parse " + text + ". String should adhere to the specified format") {}

std::string FloatingPointFormat::format(double value) const {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-∞" : "∞";
    // At most 17 fraction digits, which is enough to print any double exactly. The lower limit can
    // never exceed the upper one.
    const int maxFraction = std::clamp(precision_.fractionLimits.upper, 0, 17);
    const int minFraction = std::clamp(precision_.fractionLimits.lower, 0, maxFraction);
    // 400 bytes hold the largest finite double in %f form: 309 integer digits, the point and 17
    // fraction digits.
    std::vector<char> buffer(400);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", maxFraction, std::fabs(value));
    std::string fixed(buffer.data());

    const std::size_t point = fixed.find('.');
    std::string integer = fixed.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : fixed.substr(point + 1);
    // With limits 0...2, 1.5 prints "1.50" and becomes "1.5", and 2.0 becomes "2".
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0')
        fraction.pop_back();
    // The value is checked after rounding, so -0.001 with two fraction digits prints "0" and not
    // "-0".
    const bool isZero = std::all_of(integer.begin(), integer.end(), [](char c) { return c == '0'; }) &&
                        std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    // Leading zeros of "0.5" are dropped only when no integer digit is asked for.
    if (integer == "0" && precision_.integerLimits.lower == 0 && !fraction.empty())
        integer.clear();
    // Padding is capped at 100 digits, whatever lower limit is asked for.
    const auto minInteger = static_cast<std::size_t>(std::clamp(precision_.integerLimits.lower, 0, 100));
    if (integer.size() < minInteger)
        integer.insert(0, minInteger - integer.size(), '0');

    std::string out = value < 0 && !isZero ? "-" : "";
    out += grouping_ == NumberGrouping::automatic ? grouped(integer, locale_.groupingSeparator()) : integer;
    if (!fraction.empty())
        out += locale_.decimalSeparator() + fraction;
    return out;
}

// The error message quotes the original, untrimmed text.
double FloatingPointFormat::parse(std::string_view original) const {
    std::string_view text = trimmed(original);
    const std::string error(original);
    std::string ascii;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (text.front() == '-')
            ascii += '-';
        text.remove_prefix(1);
    } else if (text.substr(0, 3) == "\u2212") { // the minus sign some locales write
        ascii += '-';
        text.remove_prefix(3);
    }
    const std::string& decimal = locale_.decimalSeparator();
    const std::string& grouping = locale_.groupingSeparator();
    bool inFraction = false;
    bool sawDigit = false;
    while (!text.empty()) {
        if (isDigit(text.front())) {
            ascii += text.front();
            sawDigit = true;
            text.remove_prefix(1);
        } else if (!inFraction && !decimal.empty() && text.substr(0, decimal.size()) == decimal) {
            ascii += '.';
            inFraction = true;
            text.remove_prefix(decimal.size());
        } else if (!inFraction && sawDigit && !grouping.empty() &&
                   text.substr(0, grouping.size()) == grouping) {
            text.remove_prefix(grouping.size());
        } else {
            throw FormatParseError(error);
        }
    }
    // A lone sign or a lone separator has no digits, so it is refused.
    if (!sawDigit)
        throw FormatParseError(error);
    if (ascii.back() == '.')
        ascii.pop_back(); // "12." reads as 12
    double value = 0;
    const auto [end, status] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars rejects values out of double's range, such as a 400-digit number. A '+' never
    // gets here, because it was dropped above.
    if (status != std::errc() || end != ascii.data() + ascii.size())
        throw FormatParseError(error);
    return value;
}

} // namespace foundation
