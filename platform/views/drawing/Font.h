#pragma once
// The declarative font: the system font at a size, weight and design, or one of the platform's
// text styles (body, headline, caption, ...), with modifiers for weight, italics and digit widths.
// It resolves to the concrete `FontDescriptor` the text engine lays text out with.
#include "platform/views/core/Geometry.h"
#include "platform/views/drawing/TextEngine.h"

#include <optional>

namespace ui {

/// Font weights, lightest first (also `Font::Weight`).
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

class Font {
  public:
    using Weight = FontWeight;
    enum class Design { standard, serif, rounded, monospaced };
    enum class TextStyle {
        largeTitle,
        title,
        title2,
        title3,
        headline,
        subheadline,
        body,
        callout,
        footnote,
        caption,
        caption2
    };

    /// The body style.
    Font() = default;
    static Font system(CGFloat size, Weight weight = Weight::regular, Design design = Design::standard);
    static Font system(TextStyle style, Design design = Design::standard);

    static Font largeTitle() { return system(TextStyle::largeTitle); }
    static Font title() { return system(TextStyle::title); }
    static Font title2() { return system(TextStyle::title2); }
    static Font title3() { return system(TextStyle::title3); }
    static Font headline() { return system(TextStyle::headline); }
    static Font subheadline() { return system(TextStyle::subheadline); }
    static Font body() { return system(TextStyle::body); }
    static Font callout() { return system(TextStyle::callout); }
    static Font footnote() { return system(TextStyle::footnote); }
    static Font caption() { return system(TextStyle::caption); }
    static Font caption2() { return system(TextStyle::caption2); }

    Font weight(Weight weight) const;
    Font bold() const { return weight(Weight::bold); }
    Font italic() const;
    /// Digits of equal width, so columns of numbers line up.
    Font monospacedDigit() const;
    /// The fixed-width design of this font.
    Font monospaced() const;

    /// The point size a text style has on this platform.
    static CGFloat size(TextStyle style);
    /// The weight a text style has unless changed (the headline is bold, the second caption medium).
    static Weight defaultWeight(TextStyle style);
    /// The distance from one line to the next a text style has on this platform.
    static CGFloat lineHeight(TextStyle style);
    /// CSS-style numeric weight (100 ... 900).
    static int numericWeight(Weight weight);

    std::optional<TextStyle> textStyle() const { return textStyle_; }
    CGFloat pointSize() const { return size_; }
    Weight resolvedWeight() const;
    FontDescriptor resolve() const;
    friend bool operator==(const Font&, const Font&) = default;

  private:
    std::optional<TextStyle> textStyle_ = TextStyle::body;
    CGFloat size_ = 13;
    std::optional<Weight> weight_; // none: the text style's own weight
    Design design_ = Design::standard;
    bool italic_ = false;
    bool monospacedDigit_ = false;
};

} // namespace ui
