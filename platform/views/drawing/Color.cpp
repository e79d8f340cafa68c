/*
 * Implements `Color` as a small tagged value. The factory methods record only a kind plus an
 * index, an sRGB value or a shared `Mix`, together with a running opacity. `resolve` turns that
 * into an `RGBA` for a given light or dark appearance and tint, recursing through mixes. Equality
 * compares this stored description, not the resolved colour.
 */
#include "platform/views/drawing/Color.h"

#include "platform/views/drawing/ShapeStyle.h"

#include <algorithm>
#include <array>

namespace ui {
namespace {

// One sRGB value per appearance; `resolve` picks one by colour scheme.
struct SystemColorValues {
    RGBA light, dark;
};

// Converts 8-bit components to 0...1 with full alpha; it is `constexpr` so the table below is
// built at compile time.
constexpr RGBA rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0, 1};
}

// The platform's system colours in sRGB, light and dark appearance, in `Color::System` order.
constexpr std::array<SystemColorValues, 13> systemColors{{
    {rgb(255, 59, 48), rgb(255, 69, 58)},    // red
    {rgb(255, 149, 0), rgb(255, 159, 10)},   // orange
    {rgb(255, 204, 0), rgb(255, 214, 10)},   // yellow
    {rgb(52, 199, 89), rgb(48, 209, 88)},    // green
    {rgb(0, 199, 190), rgb(99, 230, 226)},   // mint
    {rgb(48, 176, 199), rgb(64, 200, 224)},  // teal
    {rgb(50, 173, 230), rgb(100, 210, 255)}, // cyan
    {rgb(0, 122, 255), rgb(10, 132, 255)},   // blue
    {rgb(88, 86, 214), rgb(94, 92, 230)},    // indigo
    {rgb(175, 82, 222), rgb(191, 90, 242)},  // purple
    {rgb(255, 45, 85), rgb(255, 55, 95)},    // pink
    {rgb(162, 132, 94), rgb(172, 142, 104)}, // brown
    {rgb(142, 142, 147), rgb(142, 142, 147)} // gray
}};

// Indexed by label level 0 to 4; `clampLevel` keeps every index within these five entries.
constexpr std::array<double, 5> labelOpacities{0.85, 0.5, 0.26, 0.1, 0.05};

// Clamps into 0...1; NaN becomes 0.
double clampUnit(double v) {
    // NaN fails `v > 0` and so gives 0; for example 1.5 gives 1 and -0.2 gives 0.
    return v > 0 ? std::min(v, 1.0) : 0.0;
}

int clampLevel(int level) {
    // For example, level 7 gives 4 and -1 gives 0.
    return std::clamp(level, 0, int(labelOpacities.size()) - 1);
}

} // namespace

// Holds unresolved colours, which may be mixes themselves, so mixes nest. They are shared
// immutably between copies of a `Color`.
struct Color::Mix {
    Color from, to;
    double fraction = 0;
};

Color Color::system(System name) {
    Color c;
    c.kind_ = Kind::system;
    // The enum value is used directly as an index into `systemColors`, so the enum order and the
    // table order must match.
    c.index_ = static_cast<int>(name);
    return c;
}

Color Color::accentColor() {
    Color c;
    c.kind_ = Kind::accent;
    return c;
}

Color Color::label(int level) {
    Color c;
    c.kind_ = Kind::label;
    // The level is clamped here so that `resolve` can index `labelOpacities` without checking.
    c.index_ = clampLevel(level);
    return c;
}

double Color::labelOpacity(int level) {
    return labelOpacities[clampLevel(level)];
}

Color Color::opacity(double opacity) const {
    Color c = *this;
    // Multiplies rather than replaces, so `opacity(0.5).opacity(0.5)` gives 0.25.
    c.opacity_ *= clampUnit(opacity);
    return c;
}

Color Color::mix(const Color& other, double fraction) const {
    Color c;
    c.kind_ = Kind::mix;
    // Both colours stay unresolved, so each one adapts to the environment when the mix is
    // resolved.
    c.mix_ = std::make_shared<const Mix>(Mix{*this, other, clampUnit(fraction)});
    return c;
}

LinearGradient Color::gradient() const {
    // The top stop is this colour moved 18 % of the way towards white; the bottom stop is this
    // colour itself.
    return LinearGradient({mix(Color::white(), 0.18), *this}, UnitPoint::top(), UnitPoint::bottom());
}

RGBA Color::resolve(const ColorEnvironment& environment) const {
    const bool dark = environment.colorScheme == ColorScheme::dark;
    RGBA base;
    switch (kind_) {
    case Kind::value:
        base = value_;
        break;
    case Kind::system:
        base = dark ? systemColors[index_].dark : systemColors[index_].light;
        break;
    case Kind::accent:
        // Without a tint, the system blue is resolved in the same environment, so it gets the dark
        // variant in dark appearance.
        base = environment.tint.value_or(Color::blue().resolve(environment));
        break;
    case Kind::label:
        // Black in light appearance and white in dark, with the level's alpha; for example, level
        // 1 in dark appearance gives white at 0.5.
        base = (dark ? RGBA{1, 1, 1, 1} : RGBA{0, 0, 0, 1}).withAlpha(labelOpacities[index_]);
        break;
    case Kind::mix:
        // Both sides are resolved recursively and then blended straight, alpha included.
        base = mix_->from.resolve(environment).mixed(mix_->to.resolve(environment), mix_->fraction);
        break;
    }
    // The accumulated opacity is applied last, on top of any alpha that the kind produced.
    return base.multipliedAlpha(opacity_);
}

bool operator==(const Color& a, const Color& b) {
    // Compares descriptions, so `Color::blue()` and an sRGB value equal to its light variant are
    // unequal.
    if (a.kind_ != b.kind_ || a.opacity_ != b.opacity_)
        return false;
    switch (a.kind_) {
    case Color::Kind::value:
        return a.value_ == b.value_;
    case Color::Kind::system:
    case Color::Kind::label:
        return a.index_ == b.index_;
    case Color::Kind::accent:
        // Accent colours carry no data; their result depends only on the environment.
        return true;
    case Color::Kind::mix:
        // A shared `Mix` is equal to itself at once; otherwise both ends are compared recursively,
        // along with the fraction.
        return a.mix_ == b.mix_ || (a.mix_->from == b.mix_->from && a.mix_->to == b.mix_->to &&
                                    a.mix_->fraction == b.mix_->fraction);
    }
    return false;
}

} // namespace ui
