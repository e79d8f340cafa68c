#pragma once
// A colour as hue, saturation, brightness and opacity, each normally in 0...1 (not enforced):
// the form the kit's colour editor keeps while the user edits. Coded under the keys "hue",
// "saturation", "brightness" and "opacity", all four required.
#include "platform/foundation/Coder.h"
#include "trellis/foundation/TrellisHashing.h"

struct HSBColor {
    static constexpr std::string_view typeName = "HSBColor";

    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double opacity = 0;

    friend bool operator==(const HSBColor&, const HSBColor&) = default;
    std::size_t hashValue() const { return trellisHash(hue, saturation, brightness, opacity); }

    void encode(foundation::Encoder& encoder) const;
    static HSBColor decode(const foundation::Decoder& decoder);
};

template <> struct std::hash<HSBColor> {
    std::size_t operator()(const HSBColor& color) const noexcept { return color.hashValue(); }
};
