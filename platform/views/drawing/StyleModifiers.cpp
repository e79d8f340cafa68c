/*
 * Implements the style modifiers as environment writes, and reads those values back for drawing.
 * Font, tint, background style and control size are plain sets. Font weight and foreground style
 * transform what an ancestor set, so they compose with it. Drawing code gathers the values into a
 * StyleEnvironment, with the tint already resolved to a colour, and resolves shape styles against
 * it.
 */
#include "platform/views/drawing/StyleModifiers.h"

#include "platform/views/core/View.h"

namespace ui {
namespace {

// The palette already in the environment becomes the parent's foreground that foregroundPalette
// resolves the new levels against, and the result replaces that palette for the subtree.
View setForegroundLevels(const ViewModifiers& view, std::vector<AnyShapeStyle> levels) {
    return view.transformEnvironment<std::vector<AnyShapeStyle>>(
        env::foregroundStyle, [levels = std::move(levels)](std::vector<AnyShapeStyle>& palette) {
            StyleEnvironment parent;
            parent.foreground = palette;
            palette = foregroundPalette(levels, parent);
        });
}

} // namespace

StyleEnvironment styleEnvironment(const EnvironmentValues& environment) {
    StyleEnvironment styles;
    styles.colors.colorScheme = environment[env::colorScheme];
    styles.colors.tint = tintColor(environment);
    styles.foreground = environment[env::foregroundStyle];
    styles.background = environment[env::backgroundStyle];
    return styles;
}

RGBA tintColor(const EnvironmentValues& environment) {
    // The tint resolves without a tint of its own, so `.tint(.accentColor)` means the system blue.
    const ColorEnvironment plain{std::nullopt, environment[env::colorScheme]};
    const std::optional<Color> tint = environment[env::tint];
    // With no tint set, the system blue is resolved in the current colour scheme.
    return tint ? tint->resolve(plain) : Color::blue().resolve(plain);
}

// Builds a fresh StyleEnvironment on every call, so each resolve reads the current environment
// values.
Paint resolvePaint(const AnyShapeStyle& style, const Rect& bounds, const EnvironmentValues& environment) {
    return resolvePaint(style, bounds, styleEnvironment(environment));
}

View ViewModifiers::font(const Font& font) const {
    return environment(env::font, font);
}

View ViewModifiers::fontWeight(FontWeight weight) const {
    // Changes the weight of the inherited font instead of setting a new font, so it acts on
    // whatever font an ancestor set, or on the default body font.
    return transformEnvironment<Font>(env::font, [weight](Font& f) { f = f.weight(weight); });
}

View ViewModifiers::foregroundStyle(const AnyShapeStyle& style) const {
    return setForegroundLevels(*this, {style});
}

View ViewModifiers::foregroundStyle(const AnyShapeStyle& primary, const AnyShapeStyle& secondary) const {
    return setForegroundLevels(*this, {primary, secondary});
}

View ViewModifiers::foregroundStyle(const AnyShapeStyle& primary, const AnyShapeStyle& secondary,
                                    const AnyShapeStyle& tertiary) const {
    return setForegroundLevels(*this, {primary, secondary, tertiary});
}

View ViewModifiers::tint(const Color& color) const {
    // Wrapped because the key holds an optional, where none means no tint has been set.
    return environment(env::tint, std::optional<Color>(color));
}

View ViewModifiers::backgroundStyle(const AnyShapeStyle& style) const {
    return environment(env::backgroundStyle, std::optional<AnyShapeStyle>(style));
}

View ViewModifiers::controlSize(ControlSize size) const {
    return environment(env::controlSize, size);
}

} // namespace ui
