#pragma once
// Shape styles: what fills and strokes a shape and colours text and symbols. Besides plain
// colours there are the hierarchical levels of the current foreground style (primary to quinary),
// the tint, the foreground, background and selection styles, linear gradients and translucent
// materials. `AnyShapeStyle` holds any of them by value. A style resolves to a `Paint` for a
// rectangle once the surrounding views' styles are known (`StyleEnvironment`).
#include "platform/views/core/Geometry.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/DisplayList.h"

#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

namespace ui {

class AnyShapeStyle;

/// Colours along a line, each at a location in 0...1.
struct Gradient {
    struct Stop {
        Color color;
        double location = 0;
        friend bool operator==(const Stop&, const Stop&) = default;
    };
    std::vector<Stop> stops;

    /// Colours spread evenly from 0 to 1.
    Gradient(std::initializer_list<Color> colors) : Gradient(std::vector<Color>(colors)) {}
    explicit Gradient(const std::vector<Color>& colors);
    explicit Gradient(std::vector<Stop> stopList) : stops(std::move(stopList)) {}
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

class LinearGradient {
  public:
    LinearGradient(Gradient gradient, UnitPoint startPoint, UnitPoint endPoint)
        : gradient_(std::move(gradient)), startPoint_(startPoint), endPoint_(endPoint) {}
    LinearGradient(std::initializer_list<Color> colors, UnitPoint startPoint, UnitPoint endPoint)
        : LinearGradient(Gradient(colors), startPoint, endPoint) {}

    const Gradient& gradient() const { return gradient_; }
    UnitPoint startPoint() const { return startPoint_; }
    UnitPoint endPoint() const { return endPoint_; }
    AnyShapeStyle opacity(double opacity) const;
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;

  private:
    Gradient gradient_;
    UnitPoint startPoint_, endPoint_;
};

/// A level of the current foreground style: primary, secondary, tertiary, quaternary, quinary.
struct HierarchicalShapeStyle {
    int level = 0;
    static HierarchicalShapeStyle primary() { return {0}; }
    static HierarchicalShapeStyle secondary() { return {1}; }
    static HierarchicalShapeStyle tertiary() { return {2}; }
    static HierarchicalShapeStyle quaternary() { return {3}; }
    static HierarchicalShapeStyle quinary() { return {4}; }
    AnyShapeStyle opacity(double opacity) const;
    friend bool operator==(const HierarchicalShapeStyle&, const HierarchicalShapeStyle&) = default;
};

/// The tint colour of the surrounding views (the accent colour when none is set).
struct TintShapeStyle {
    friend bool operator==(const TintShapeStyle&, const TintShapeStyle&) = default;
};
/// The current foreground style itself.
struct ForegroundStyle {
    friend bool operator==(const ForegroundStyle&, const ForegroundStyle&) = default;
};
/// The current background style (the window background unless set).
struct BackgroundStyle {
    friend bool operator==(const BackgroundStyle&, const BackgroundStyle&) = default;
};
/// The style of selected content (the accent colour).
struct SelectionShapeStyle {
    friend bool operator==(const SelectionShapeStyle&, const SelectionShapeStyle&) = default;
};

/// A translucent fill: on Linux a tinted, blurred backdrop. Thicker materials are more opaque.
struct Material {
    enum class Thickness { ultraThin, thin, regular, thick, ultraThick, bar };
    Thickness thickness = Thickness::regular;
    static Material ultraThin() { return {Thickness::ultraThin}; }
    static Material thin() { return {Thickness::thin}; }
    static Material regular() { return {Thickness::regular}; }
    static Material thick() { return {Thickness::thick}; }
    static Material ultraThick() { return {Thickness::ultraThick}; }
    static Material bar() { return {Thickness::bar}; }
    MaterialPaint paint(ColorScheme scheme) const;
    friend bool operator==(const Material&, const Material&) = default;
};

/// Any shape style, held by value, with an opacity applied on top.
class AnyShapeStyle {
  public:
    using Storage = std::variant<Color, HierarchicalShapeStyle, TintShapeStyle, ForegroundStyle,
                                 BackgroundStyle, SelectionShapeStyle, LinearGradient, Material>;

    /// Clear.
    AnyShapeStyle() : storage_(Color::clear()) {}
    AnyShapeStyle(Color c) : storage_(std::move(c)) {}
    AnyShapeStyle(HierarchicalShapeStyle s) : storage_(s) {}
    AnyShapeStyle(TintShapeStyle s) : storage_(s) {}
    AnyShapeStyle(ForegroundStyle s) : storage_(s) {}
    AnyShapeStyle(BackgroundStyle s) : storage_(s) {}
    AnyShapeStyle(SelectionShapeStyle s) : storage_(s) {}
    AnyShapeStyle(LinearGradient g) : storage_(std::move(g)) {}
    AnyShapeStyle(Material m) : storage_(m) {}

    static AnyShapeStyle primary() { return HierarchicalShapeStyle::primary(); }
    static AnyShapeStyle secondary() { return HierarchicalShapeStyle::secondary(); }
    static AnyShapeStyle tertiary() { return HierarchicalShapeStyle::tertiary(); }
    static AnyShapeStyle quaternary() { return HierarchicalShapeStyle::quaternary(); }
    static AnyShapeStyle quinary() { return HierarchicalShapeStyle::quinary(); }
    static AnyShapeStyle tint() { return TintShapeStyle{}; }
    static AnyShapeStyle foreground() { return ForegroundStyle{}; }
    static AnyShapeStyle background() { return BackgroundStyle{}; }
    static AnyShapeStyle selection() { return SelectionShapeStyle{}; }

    /// This style with its opacity multiplied by `opacity` (0...1).
    AnyShapeStyle opacity(double opacity) const;

    const Storage& storage() const { return storage_; }
    double opacityFactor() const { return opacity_; }
    /// True for a style that depends on the surrounding styles (hierarchical, tint, foreground, ...).
    bool isRelative() const;
    friend bool operator==(const AnyShapeStyle&, const AnyShapeStyle&) = default;

  private:
    Storage storage_;
    double opacity_ = 1;
};

/// The surrounding styles a shape style resolves against.
struct StyleEnvironment {
    ColorEnvironment colors;
    /// The foreground style's levels as set with `foregroundStyle(a, b, c)`, free of references
    /// to the foreground itself (see `foregroundPalette`); empty means the label colours.
    std::vector<AnyShapeStyle> foreground;
    /// Set with `backgroundStyle`; none means the window background colour.
    std::optional<AnyShapeStyle> background;
    friend bool operator==(const StyleEnvironment&, const StyleEnvironment&) = default;
};

/// `style` with every relative part replaced by what it stands for in `environment`, so it keeps
/// its meaning when stored in a child environment (`foregroundStyle(.secondary)`).
AnyShapeStyle absoluteStyle(const AnyShapeStyle& style, const StyleEnvironment& environment);

/// The foreground palette after `foregroundStyle(levels...)` is applied inside `environment`:
/// hierarchical levels and the foreground style are replaced by what they stand for there.
std::vector<AnyShapeStyle> foregroundPalette(const std::vector<AnyShapeStyle>& levels,
                                             const StyleEnvironment& environment);

/// The paint that draws `style` over `bounds` (gradients span the bounds).
Paint resolvePaint(const AnyShapeStyle& style, const Rect& bounds, const StyleEnvironment& environment);

/// A single colour for `style`: a gradient gives its first stop, a material its tint.
RGBA resolveColor(const AnyShapeStyle& style, const StyleEnvironment& environment);

/// True when drawing the paint would leave no mark.
bool isInvisible(const Paint& paint);

/// The window background colour of the appearance.
RGBA windowBackgroundColor(ColorScheme scheme);

} // namespace ui
