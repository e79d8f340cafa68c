/*
 * Converts colours between resolved RGBA components, upper-case hex text and hue, saturation and
 * brightness. Every `ui::Color` input is first resolved through `deviceRGB`, so all the public
 * functions work on the same components. Hex reading runs in stages: Unicode whitespace is
 * trimmed, '#' is dropped and three digits are expanded to six, and the result is read as an
 * unsigned 64-bit number whose low 24 bits give red, green and blue. The HSB functions use the
 * six-sector hue wheel, with hue wrapped into 0...1.
 */
#include "trellis/foundation/ColorSupport.h"

#include "platform/foundation/Log.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Clamps to 0...1, then truncates: 1.0 gives 255 and 0.5 gives 127 (127.5 truncated). NaN is set
// to 0 first because std::clamp would pass a NaN through unchanged.
int hexByte(double component) {
    if (std::isnan(component))
        component = 0;
    return static_cast<int>(std::clamp(component, 0.0, 1.0) * 255);
}

// The platform's "whitespaces and newlines": the separators, tab, line feed to carriage return
// and next-line.
bool isWhitespaceOrNewline(UChar32 c) {
    // Tab to carriage return and NEL are matched directly; every other code point goes by its
    // Unicode category.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    // Walks UTF-8 code points from the front; an ill-formed sequence gives c < 0 and stops the
    // walk, so invalid bytes are kept rather than trimmed.
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isWhitespaceOrNewline(c))
            break;
        start = next;
    }
    int32_t end = length;
    // The backward walk never passes `start`, so all-whitespace text gives an empty view instead
    // of overlapping ranges.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isWhitespaceOrNewline(c))
            break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// What is left to read as a number: trimmed, every "#" removed, three characters doubled.
std::string preparedHex(std::string_view hex) {
    std::string text;
    for (const char c : trimmed(hex))
        if (c != '#')
            text += c;
    // Counts bytes: "abc" becomes "aabbcc".
    if (text.size() == 3)
        text = {text[0], text[0], text[1], text[1], text[2], text[2]};
    return text;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An unsigned 64-bit number in hexadecimal with an optional sign, as the standard integer
// parsing reads it: nothing else allowed, no overflow, and "-" only for zero.
std::optional<std::uint64_t> parsedUnsignedHex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // An empty string or a lone sign fails.
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        // Checked before shifting: a value above UINT64_MAX >> 4 would lose its top bits on the
        // next shift, so a 17th significant digit fails instead of wrapping.
        if (digit < 0 || value > (UINT64_MAX >> 4))
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

ui::RGBA deviceRGB(const ui::Color& color) {
    return color.resolve();
}

std::string toHex(const ui::RGBA& rgba) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", hexByte(rgba.red), hexByte(rgba.green),
                  hexByte(rgba.blue));
    return text;
}

std::string toHex(const ui::Color& color) {
    return toHex(deviceRGB(color));
}

std::optional<ui::Color> colorFromHex(std::string_view hex) {
    const std::string text = preparedHex(hex);
    const std::uint64_t value = parsedUnsignedHex(text).value_or(0);
    // A failed parse and a parsed zero both arrive here as 0, and only the exact prepared text
    // "000000" counts as black: "#000" is accepted, while "0" and "00000000" are rejected.
    if (value == 0 && text != "000000") {
        // The text is the user's: it goes to the log as data, never as a format.
        foundation::NSLog("Invalid HEX value provided: " + std::string(hex));
        return std::nullopt;
    }
    // Takes one byte per channel: 0x1A2B3C gives red 0x1A/255, green 0x2B/255 and blue 0x3C/255;
    // bits above the low 24 are ignored.
    const auto channel = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    return ui::Color(channel(16), channel(8), channel(0), 1);
}

ui::RGBA rgbaComponents(const ui::Color& color) {
    return deviceRGB(color);
}

HSBColor hsbaComponents(const ui::RGBA& rgba) {
    const double maximum = std::max({rgba.red, rgba.green, rgba.blue});
    const double minimum = std::min({rgba.red, rgba.green, rgba.blue});
    const double delta = maximum - minimum;
    double hue = 0;
    if (delta > 0) {
        // Red is tested first, so when red ties with another channel for the maximum, the red
        // formula decides.
        if (maximum == rgba.red)
            hue = (rgba.green - rgba.blue) / delta;
        else if (maximum == rgba.green)
            hue = 2 + (rgba.blue - rgba.red) / delta;
        else
            hue = 4 + (rgba.red - rgba.green) / delta;
        // Turns the sector position into 0...1. Pure green (0, 1, 0) gives 2/6, about 0.333; a
        // red-sector value goes negative when blue exceeds green and is wrapped by adding 1.
        hue /= 6;
        if (hue < 0)
            hue += 1;
    }
    // For black the maximum is 0, so saturation is 0 rather than a division by zero.
    const double saturation = maximum > 0 ? delta / maximum : 0;
    return {hue, saturation, maximum, rgba.alpha};
}

HSBColor hsbaComponents(const ui::Color& color) {
    return hsbaComponents(deviceRGB(color));
}

ui::RGBA rgbaFromHSB(const HSBColor& hsb) {
    // fmod keeps the sign, so -0.25 stays -0.25 and then becomes 0.75, and 1 becomes 0. An
    // infinite or NaN hue gives NaN here and is reset to 0 below.
    double hue = std::fmod(hsb.hue, 1.0);
    if (hue < 0)
        hue += 1;
    if (std::isnan(hue))
        hue = 0;
    const double sector = hue * 6;
    // % 6 keeps the index in 0...5, and the default case covers 5. For example, hue 0.5 gives
    // sector 3, index 3 and fraction 0; with s = 1 and v = 1 the result is (0, 1, 1), which is
    // cyan.
    const int index = static_cast<int>(sector) % 6;
    const double fraction = sector - std::floor(sector);
    const double v = hsb.brightness;
    const double p = v * (1 - hsb.saturation);
    const double q = v * (1 - hsb.saturation * fraction);
    const double t = v * (1 - hsb.saturation * (1 - fraction));
    switch (index) {
    case 0:
        return {v, t, p, hsb.opacity};
    case 1:
        return {q, v, p, hsb.opacity};
    case 2:
        return {p, v, t, hsb.opacity};
    case 3:
        return {p, q, v, hsb.opacity};
    case 4:
        return {t, p, v, hsb.opacity};
    default:
        return {v, p, q, hsb.opacity};
    }
}

ui::Color colorFromHSB(const HSBColor& hsb) {
    return ui::Color(rgbaFromHSB(hsb));
}

const ui::Color& disabledControlText() {
    // The primary label colour is 85 % opaque; this makes it 25 %, in either appearance.
    static const ui::Color color = ui::Color::label(0).opacity(0.25 / ui::Color::labelOpacity(0));
    return color;
}
