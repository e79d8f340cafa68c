/*
 * Turns shape styles into paints. absoluteStyle replaces each relative style (hierarchical level,
 * foreground, tint, selection, background) with what it stands for in a StyleEnvironment and keeps
 * the style's opacity factor. resolvePaint then turns that absolute style into an RGBA, a gradient
 * paint spanning the bounds, or a material paint, and fades it by the factor. foregroundPalette
 * resolves references to the foreground before a palette is stored. resolveColor and isInvisible
 * read a finished Paint.
 */
#include "platform/views/drawing/ShapeStyle.h"

#include <algorithm>

namespace ui {
namespace {

// Limits a factor to 0...1: 1.7 gives 1, 0.4 stays 0.4, and zero, negatives and NaN give 0 because
// the comparison fails for them.
double clampUnit(double v) {
    return v > 0 ? std::min(v, 1.0) : 0.0;
}

// Merges several lambdas into one visitor for std::visit; every alternative of the visited variant
// must match one of them, or a generic lambda, or the visit does not compile.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The style a hierarchy level stands for. With no foreground set, the levels are the label
// colours. With a palette, level n is its n-th entry; levels past its end fade the last entry by
// the ratio of the label opacities, so `.tertiary` under a single red foreground is a paler red.
AnyShapeStyle hierarchyLevel(int level, const StyleEnvironment& environment) {
    const std::vector<AnyShapeStyle>& palette = environment.foreground;
    if (palette.empty())
        return Color::label(level);
    if (level < int(palette.size()))
        return palette[level];
    const int last = int(palette.size()) - 1;
    // Example: with a two-entry palette, level 3 gives last = 1, so the second entry is faded by
    // labelOpacity(3) / labelOpacity(1).
    return palette.back().opacity(Color::labelOpacity(level) / Color::labelOpacity(last));
}

AnyShapeStyle tintStyle(const StyleEnvironment& environment) {
    // Returns the environment's tint when one is set, otherwise Color::accentColor(), in both
    // cases as a colour style.
    const std::optional<RGBA>& tint = environment.colors.tint;
    return tint ? AnyShapeStyle(Color(*tint)) : AnyShapeStyle(Color::accentColor());
}

// Takes its argument by value, so the caller's environment keeps its palette; only the foreground
// list is cleared, and colours and background stay as they were.
StyleEnvironment withoutPalette(StyleEnvironment environment) {
    environment.foreground.clear();
    return environment;
}

// Maps a unit point onto bounds: (0.5, 1) in a rect at (10, 20) sized 100 by 40 gives (60, 60).
Point pointIn(const Rect& bounds, UnitPoint p) {
    return {bounds.minX() + p.x * bounds.width(), bounds.minY() + p.y * bounds.height()};
}

// Multiplies every alpha in the paint by opacity, and a factor of 1 or more returns the paint
// unchanged. A material fades only its tint, not its blur radius.
Paint fadedPaint(Paint paint, double opacity) {
    if (opacity >= 1)
        return paint;
    std::visit(Overloaded{
                   [&](RGBA& c) { c = c.multipliedAlpha(opacity); },
                   [&](LinearGradientPaint& g) {
                       for (GradientStop& s : g.stops)
                           s.color = s.color.multipliedAlpha(opacity);
                   },
                   [&](MaterialPaint& m) { m.tint = m.tint.multipliedAlpha(opacity); },
               },
               paint);
    return paint;
}

} // namespace

// Spreads n colours evenly, so three colours sit at 0, 0.5 and 1. A single colour sits at 0, and
// the n > 1 test keeps n - 1 from being zero in the division.
Gradient::Gradient(const std::vector<Color>& colors) {
    const size_t n = colors.size();
    for (size_t i = 0; i < n; ++i)
        stops.push_back({colors[i], n > 1 ? double(i) / double(n - 1) : 0.0});
}

// Wraps the gradient in AnyShapeStyle, so the opacity is kept as the style's opacity factor and
// the gradient's colours stay unchanged.
AnyShapeStyle LinearGradient::opacity(double opacity) const {
    return AnyShapeStyle(*this).opacity(opacity);
}
AnyShapeStyle HierarchicalShapeStyle::opacity(double opacity) const {
    return AnyShapeStyle(*this).opacity(opacity);
}

MaterialPaint Material::paint(ColorScheme scheme) const {
    // Thicker materials let less of the backdrop through; the bar matches window chrome.
    struct Look {
        double alpha, blur;
    };
    Look look{0.65, 30};
    switch (thickness) {
    case Thickness::ultraThin:
        look = {0.35, 20};
        break;
    case Thickness::thin:
        look = {0.5, 25};
        break;
    case Thickness::regular:
        look = {0.65, 30};
        break;
    case Thickness::thick:
        look = {0.8, 30};
        break;
    case Thickness::ultraThick:
        look = {0.9, 30};
        break;
    case Thickness::bar:
        look = {0.8, 30};
        break;
    }
    // The paint is a grey base for the appearance with the thickness's alpha and blur; for
    // example, thin in dark mode gives RGBA(0.16, 0.16, 0.16, 0.5) with blur 25.
    const RGBA base = scheme == ColorScheme::dark ? RGBA{0.16, 0.16, 0.16, 1} : RGBA{0.965, 0.965, 0.965, 1};
    return {base.withAlpha(look.alpha), look.blur};
}

// Factors multiply and are clamped first, so opacity can only fall: opacity(0.5) applied twice
// leaves 0.25.
AnyShapeStyle AnyShapeStyle::opacity(double opacity) const {
    AnyShapeStyle s = *this;
    s.opacity_ *= clampUnit(opacity);
    return s;
}

// Colour, gradient and material are the only alternatives reported as not relative; the rest are
// exactly those absoluteStyle resolves from the environment.
bool AnyShapeStyle::isRelative() const {
    return std::holds_alternative<HierarchicalShapeStyle>(storage_) ||
           std::holds_alternative<TintShapeStyle>(storage_) ||
           std::holds_alternative<ForegroundStyle>(storage_) ||
           std::holds_alternative<BackgroundStyle>(storage_) ||
           std::holds_alternative<SelectionShapeStyle>(storage_);
}

AnyShapeStyle absoluteStyle(const AnyShapeStyle& style, const StyleEnvironment& environment) {
    // A branch may return a style that carries its own opacity factor, such as a faded palette
    // entry; the outer style's factor is multiplied on top at the end.
    const AnyShapeStyle base = std::visit(
        Overloaded{
            // A palette entry may itself be relative (the tint): resolve it once more, against
            // an environment without the palette so the lookup cannot repeat.
            [&](const HierarchicalShapeStyle& h) {
                return absoluteStyle(hierarchyLevel(h.level, environment), withoutPalette(environment));
            },
            [&](const ForegroundStyle&) {
                return absoluteStyle(hierarchyLevel(0, environment), withoutPalette(environment));
            },
            [&](const TintShapeStyle&) { return tintStyle(environment); },
            [&](const SelectionShapeStyle&) { return tintStyle(environment); },
            [&](const BackgroundStyle&) {
                // A set background is returned as stored, with no further resolution; only the
                // foreground lookups recurse.
                if (environment.background)
                    return *environment.background;
                return AnyShapeStyle(Color(windowBackgroundColor(environment.colors.colorScheme)));
            },
            [&](const Color& c) { return AnyShapeStyle(c); },
            [&](const LinearGradient& g) { return AnyShapeStyle(g); },
            [&](const Material& m) { return AnyShapeStyle(m); },
        },
        style.storage());
    // Example: secondary().opacity(0.5) with an empty palette becomes Color::label(1) with a
    // factor of 0.5.
    return base.opacity(style.opacityFactor());
}

std::vector<AnyShapeStyle> foregroundPalette(const std::vector<AnyShapeStyle>& levels,
                                             const StyleEnvironment& environment) {
    // Only references to the foreground are fixed here; the tint and the background stay
    // relative and resolve where the style is drawn.
    std::vector<AnyShapeStyle> palette;
    palette.reserve(levels.size());
    for (const AnyShapeStyle& level : levels) {
        const auto& s = level.storage();
        if (std::holds_alternative<HierarchicalShapeStyle>(s) || std::holds_alternative<ForegroundStyle>(s)) {
            // This is resolved against the outer environment, so a level named inside the new
            // palette refers to the parent's levels, not to the palette being built.
            palette.push_back(absoluteStyle(level, environment));
        } else {
            palette.push_back(level);
        }
    }
    return palette;
}

Paint resolvePaint(const AnyShapeStyle& style, const Rect& bounds, const StyleEnvironment& environment) {
    const AnyShapeStyle absolute = absoluteStyle(style, environment);
    const ColorEnvironment& colors = environment.colors;
    const Paint paint = std::visit(
        Overloaded{
            [&](const Color& c) -> Paint { return c.resolve(colors); },
            [&](const LinearGradient& g) -> Paint {
                // The gradient's end points follow the bounds. Stop locations are clamped to 0...1
                // but are not reordered.
                LinearGradientPaint p{{}, pointIn(bounds, g.startPoint()), pointIn(bounds, g.endPoint())};
                for (const Gradient::Stop& s : g.gradient().stops) {
                    p.stops.push_back({s.color.resolve(colors), clampUnit(s.location)});
                }
                return p;
            },
            [&](const Material& m) -> Paint { return m.paint(colors.colorScheme); },
            // absoluteStyle leaves no relative style behind; draw nothing should one slip through.
            [&](const auto&) -> Paint {
                return RGBA{0, 0, 0, 0};
            },
        },
        absolute.storage());
    // The absolute style's opacity factor is applied last, to every colour in the paint.
    return fadedPaint(paint, absolute.opacityFactor());
}

RGBA resolveColor(const AnyShapeStyle& style, const StyleEnvironment& environment) {
    // Empty bounds are enough because a single colour does not depend on them; a gradient with no
    // stops gives transparent black.
    const Paint paint = resolvePaint(style, {}, environment);
    return std::visit(Overloaded{
                          [](const RGBA& c) { return c; },
                          [](const LinearGradientPaint& g) {
                              return g.stops.empty() ? RGBA{0, 0, 0, 0} : g.stops.front().color;
                          },
                          [](const MaterialPaint& m) { return m.tint; },
                      },
                      paint);
}

// A material still draws while it blurs, so it counts as invisible only when its tint is clear and
// its blur radius is zero or less.
bool isInvisible(const Paint& paint) {
    return std::visit(Overloaded{
                          [](const RGBA& c) { return c.alpha <= 0; },
                          [](const LinearGradientPaint& g) {
                              return std::all_of(g.stops.begin(), g.stops.end(),
                                                 [](const GradientStop& s) { return s.color.alpha <= 0; });
                          },
                          [](const MaterialPaint& m) { return m.tint.alpha <= 0 && m.blurRadius <= 0; },
                      },
                      paint);
}

// Also serves as the fallback for BackgroundStyle in absoluteStyle when the environment sets no
// background.
RGBA windowBackgroundColor(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? RGBA{0.196, 0.196, 0.196, 1} : RGBA{0.925, 0.925, 0.925, 1};
}

} // namespace ui
