#pragma once
// Symbol images by the platform's symbol names, drawn with glyphs of the Material Icons font
// (Debian's fonts-material-design-icons-iconfont). One table maps every symbol name the app and
// the kit use to the nearest Material glyph. A symbol with a filled badge ("xmark.circle.fill")
// also has two layers, so a palette can colour the badge and its mark apart. An unknown name
// has no glyph: the image draws nothing and the name is logged once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

/// The font family symbol glyphs are drawn with.
inline constexpr const char* symbolFontFamily = "Material Icons";

/// One glyph of the symbol font, by its Material name and its code point.
struct SymbolGlyph {
    std::string_view materialName;
    char32_t codepoint = 0;
    /// The glyph as UTF-8 text, as the text engine draws it.
    std::string text() const;
};

struct SymbolImage {
    std::string_view name;
    /// The whole symbol in one colour.
    SymbolGlyph glyph;
    /// For palette and hierarchical rendering: the badge, drawn in the secondary style ...
    std::optional<SymbolGlyph> badgeLayer;
    /// ... and the mark over it in the primary style, scaled by `markScale` about the centre.
    std::optional<SymbolGlyph> markLayer;
    double markScale = 0.6;
};

/// The symbol of a platform symbol name, or none (logged once per name) when the table lacks it.
const SymbolImage* symbolImage(std::string_view name);

/// Every symbol name the table knows, in table order.
std::vector<std::string_view> symbolNames();

/// UTF-8 encoding of one code point.
std::string utf8(char32_t codepoint);

} // namespace ui
