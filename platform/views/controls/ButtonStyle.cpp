/*
 * Implements the four built-in button styles and the bezel size table. Each style turns a
 * ButtonStyleConfiguration into a view. Plain and borderless dim the label, bordered draws the
 * label over a push bezel, and bordered prominent draws it over a tinted fill. Bordered switches
 * to prominent for the Return-key default button. The size table feeds label padding, height,
 * corners and font.
 */
#include "platform/views/controls/ButtonStyle.h"

#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"

namespace ui {
namespace {

constexpr double pressedLabelOpacity = 0.6;
constexpr double disabledOpacity = 0.5;

// One static instance per style type, so repeated calls share a pointer and compare equal under
// AnyButtonStyle's pointer equality. Automatic and bordered return the same one.
template <class S> AnyButtonStyle shared() {
    static const AnyButtonStyle style{std::make_shared<const S>()};
    return style;
}

// The label in the control size's font, unless a font was set around the button.
View sizedLabel(Context& cx, const View& label, const BezelMetrics& metrics) {
    // Only a font set in the environment counts; without one, the control size's font applies.
    if (cx.environmentValues().contains(env::font))
        return label;
    return label.font(Font::system(metrics.fontSize));
}

View bezelLabel(Context& cx, const ButtonStyleConfiguration& c, const BezelMetrics& metrics) {
    // minHeight lets a taller label grow the bezel. The regular size gives 8 points on each side
    // and a height of at least 22.
    return sizedLabel(cx, c.label, metrics)
        .padding(EdgeSet::horizontal(), metrics.horizontalPadding)
        .frame({.minHeight = metrics.height});
}

// The push-button bezel: a light face, a hairline edge and a soft shadow below.
View pushBezel(const BezelMetrics& metrics, bool pressed) {
    const RoundedRectangle shape(metrics.cornerRadius, CornerStyle::continuous);
    return shape.fill(pressed ? Color::white(0.88) : Color::white(0.99))
        .overlay(shape.strokeBorder(Color::black().opacity(0.12), 0.5))
        .shadow({.radius = 0.5, .y = 0.5, .color = RGBA{0, 0, 0, 0.12}});
}

// The prominent bezel: filled with `fill`, darker while pressed.
View prominentBezel(const BezelMetrics& metrics, const AnyShapeStyle& fill, bool pressed) {
    const RoundedRectangle shape(metrics.cornerRadius, CornerStyle::continuous);
    View face = shape.fill(fill);
    // The pressed shade is a translucent overlay, so the fill underneath stays as given.
    if (pressed)
        face = face.overlay(shape.fill(Color::black().opacity(0.15)));
    return face.shadow({.radius = 0.5, .y = 0.5, .color = RGBA{0, 0, 0, 0.15}});
}

View prominentBody(Context& cx, const ButtonStyleConfiguration& c) {
    const BezelMetrics metrics = bezelMetrics(cx.environment(env::controlSize));
    // A destructive role fills red instead of the tint.
    const AnyShapeStyle fill =
        c.role == ButtonRole::destructive ? AnyShapeStyle(Color::red()) : AnyShapeStyle::tint();
    return bezelLabel(cx, c, metrics)
        .foregroundStyle(Color::white())
        .background(prominentBezel(metrics, fill, c.isPressed))
        .opacity(cx.environment(env::isEnabled) ? 1 : disabledOpacity);
}

View labelOnlyBody(Context& cx, const ButtonStyleConfiguration& c) {
    const bool enabled = cx.environment(env::isEnabled);
    // Disabled wins over pressed: a pressed disabled button shows at 0.5, a pressed enabled one at
    // 0.6.
    return c.label.opacity(!enabled ? disabledOpacity : c.isPressed ? pressedLabelOpacity : 1);
}

} // namespace

BezelMetrics bezelMetrics(ControlSize size) {
    switch (size) {
    case ControlSize::mini:
        // The fields run height, horizontal padding, corner radius, font size; mini is 15 tall
        // with 3-point corners.
        return {15, 5, 3, 9};
    case ControlSize::small:
        return {18, 6, 4, 11};
    case ControlSize::regular:
        return {22, 8, 5, 13};
    case ControlSize::large:
        return {28, 12, 6, 13};
    case ControlSize::extraLarge:
        return {36, 14, 8, 15};
    }
    // Values outside the enumerators fall back to the regular metrics.
    return {22, 8, 5, 13};
}

AnyButtonStyle AnyButtonStyle::automatic() {
    return bordered();
}
AnyButtonStyle AnyButtonStyle::plain() {
    return shared<PlainButtonStyle>();
}
AnyButtonStyle AnyButtonStyle::borderless() {
    return shared<BorderlessButtonStyle>();
}
AnyButtonStyle AnyButtonStyle::bordered() {
    return shared<BorderedButtonStyle>();
}
AnyButtonStyle AnyButtonStyle::borderedProminent() {
    return shared<BorderedProminentButtonStyle>();
}

View PlainButtonStyle::makeBody(Context& cx, const ButtonStyleConfiguration& c) const {
    return labelOnlyBody(cx, c);
}

View BorderlessButtonStyle::makeBody(Context& cx, const ButtonStyleConfiguration& c) const {
    return labelOnlyBody(cx, c);
}

View BorderedButtonStyle::makeBody(Context& cx, const ButtonStyleConfiguration& c) const {
    // The default button of a window shows as prominent, as on the platform.
    if (cx.environment(env::keyboardShortcut) == KeyboardShortcut::defaultAction())
        return prominentBody(cx, c);
    const BezelMetrics metrics = bezelMetrics(cx.environment(env::controlSize));
    View label = bezelLabel(cx, c, metrics);
    // Only the label turns red; the bezel stays light.
    if (c.role == ButtonRole::destructive)
        label = label.foregroundStyle(Color::red());
    return label.background(pushBezel(metrics, c.isPressed))
        .opacity(cx.environment(env::isEnabled) ? 1 : disabledOpacity);
}

View BorderedProminentButtonStyle::makeBody(Context& cx, const ButtonStyleConfiguration& c) const {
    return prominentBody(cx, c);
}

View ViewModifiers::buttonStyle(const AnyButtonStyle& style) const {
    return environment(env::buttonStyle, style);
}

View ViewModifiers::keyboardShortcut(const KeyboardShortcut& shortcut) const {
    // Wrapped in an optional because the environment key holds none by default.
    return environment(env::keyboardShortcut, std::optional<KeyboardShortcut>(shortcut));
}

} // namespace ui
