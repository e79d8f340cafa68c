/*
 * Turns a declarative font into the `FontDescriptor` the text engine uses. A `Font` value comes
 * from one of the two `system` factories, or from the default constructor, which gives the
 * 13-point body style. Each modifier copies the value and changes one field. The weight stays
 * optional until `resolvedWeight`: an explicit weight wins, then the text style's default, then
 * regular. `resolve` then maps the design to a family name, the weight to a CSS number, and a text
 * style to its line height.
 */
#include "platform/views/drawing/Font.h"

namespace ui {
namespace {

// Families the designs map to: Inter is the system font; the others are fontconfig aliases that
// every Linux desktop resolves.
const char* familyFor(Font::Design design) {
    switch (design) {
    case Font::Design::serif:
        return "serif";
    case Font::Design::monospaced:
        return "monospace";
    // Rounded has no family of its own here, so it shares the standard family.
    case Font::Design::standard:
    case Font::Design::rounded:
        break;
    }
    // Also the result for a value outside the enum.
    return "Inter";
}

} // namespace

Font Font::system(CGFloat size, Weight weight, Design design) {
    Font f;
    // Dropping the style makes `resolve` report a line height of 0 and leaves the weight to the
    // explicit one. `size > 0` is false for negatives and NaN, so `system(-4)` gets size 0.
    f.textStyle_.reset();
    f.size_ = size > 0 ? size : 0;
    // Always set here, so a sized font never falls back to a style's default weight.
    f.weight_ = weight;
    f.design_ = design;
    return f;
}

Font Font::system(TextStyle style, Design design) {
    Font f;
    f.textStyle_ = style;
    // The weight stays unset, so `resolvedWeight` uses the style's own. For example, `headline`
    // resolves to bold, which is 700.
    f.size_ = size(style);
    f.design_ = design;
    return f;
}

CGFloat Font::size(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
        return 13;
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
        return 10;
    case TextStyle::caption:
        return 10;
    case TextStyle::caption2:
        return 10;
    }
    // Reached only for a value outside the enum; it matches body.
    return 13;
}

CGFloat Font::lineHeight(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 32;
    case TextStyle::title:
        return 26;
    case TextStyle::title2:
        return 22;
    case TextStyle::title3:
        return 20;
    case TextStyle::headline:
    case TextStyle::body:
        return 16;
    case TextStyle::callout:
        return 15;
    case TextStyle::subheadline:
        return 14;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        return 13;
    }
    return 16;
}

Font::Weight Font::defaultWeight(TextStyle style) {
    switch (style) {
    case TextStyle::headline:
        return Weight::bold;
    case TextStyle::caption2:
        return Weight::medium;
    default:
        // Every other style, body included, is regular (400).
        return Weight::regular;
    }
}

int Font::numericWeight(Weight weight) {
    switch (weight) {
    case Weight::ultraLight:
        return 100;
    case Weight::thin:
        return 200;
    case Weight::light:
        return 300;
    case Weight::regular:
        return 400;
    case Weight::medium:
        return 500;
    case Weight::semibold:
        return 600;
    case Weight::bold:
        return 700;
    case Weight::heavy:
        return 800;
    case Weight::black:
        return 900;
    }
    return 400;
}

Font Font::weight(Weight weight) const {
    // The text style survives. For example, `Font::headline().weight(Weight::light)` resolves to
    // 300 but keeps the headline's 16-point line height.
    Font f = *this;
    f.weight_ = weight;
    return f;
}

Font Font::italic() const {
    Font f = *this;
    f.italic_ = true;
    return f;
}

Font Font::monospacedDigit() const {
    Font f = *this;
    f.monospacedDigit_ = true;
    return f;
}

Font Font::monospaced() const {
    Font f = *this;
    // `resolve` then picks the family "monospace" and sets `monospaced` on the descriptor.
    f.design_ = Design::monospaced;
    return f;
}

Font::Weight Font::resolvedWeight() const {
    if (weight_)
        return *weight_;
    return textStyle_ ? defaultWeight(*textStyle_) : Weight::regular;
}

FontDescriptor Font::resolve() const {
    FontDescriptor d;
    d.family = familyFor(design_);
    d.pointSize = size_;
    d.weight = numericWeight(resolvedWeight());
    d.italic = italic_;
    d.monospacedDigits = monospacedDigit_;
    d.monospaced = design_ == Design::monospaced;
    // A text style keeps its own line spacing; a font of a given size keeps the font's.
    d.lineHeight = textStyle_ ? lineHeight(*textStyle_) : 0;
    return d;
}

} // namespace ui
