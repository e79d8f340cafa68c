#pragma once
// Colour conversions for the kit's colour picker: to and from hexadecimal text, into red, green,
// blue and alpha or hue, saturation, brightness and alpha, and the shared disabled-control colour.
// Every conversion works in the device RGB space, which on this platform is the sRGB space the
// colours are drawn in; a colour resolves in the default (light) appearance.
#include "platform/views/drawing/Color.h"
#include "trellis/foundation/HSBColor.h"

#include <optional>
#include <string>
#include <string_view>

/// The colour's components in the device RGB space.
ui::RGBA deviceRGB(const ui::Color& color);

/// "#RRGGBB" in upper-case hexadecimal from the device RGB red, green and blue, each clamped to
/// 0...1 (NaN as 0), times 255, truncated; alpha is ignored.
std::string toHex(const ui::Color& color);
std::string toHex(const ui::RGBA& rgba);

/// The colour written as hexadecimal text ("#1A2B3C", "1a2b3c", "#abc", "+abc"), opaque, in
/// sRGB; only the lowest 24 bits count. Text that does not read as a number, or reads as 0
/// without being "000000" once prepared, gives none and writes "Invalid HEX value provided: "
/// followed by the text to the system log.
std::optional<ui::Color> colorFromHex(std::string_view hex);

/// Red, green, blue and alpha in the device RGB space.
ui::RGBA rgbaComponents(const ui::Color& color);
/// Hue, saturation, brightness and alpha in the device RGB space (hue 0 for greys).
HSBColor hsbaComponents(const ui::Color& color);
HSBColor hsbaComponents(const ui::RGBA& rgba);

/// The colour of `hsb` (a hue of 1 is the same red as 0).
ui::RGBA rgbaFromHSB(const HSBColor& hsb);
ui::Color colorFromHSB(const HSBColor& hsb);

/// The platform's disabled-control text colour, made once: the label colour at 25 % opacity.
const ui::Color& disabledControlText();
