/*
 * Draws toggles in the checkbox and switch styles and picks the style a Toggle uses. Toggle::body
 * reads the style from the environment and wraps its makeBody in StyledToggleBody. It also names a
 * platform class when the style is one of the two built-in ones. Each style reads the bound value
 * once per body and draws from it. A click or a keyboard press writes back the value's negation.
 * Sizes come from the control-size environment, and the control dims to half opacity when it is
 * disabled.
 */
#include "platform/views/controls/Toggle.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/core/PlatformBacking.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/KeyboardControl.h"
#include "platform/views/layout/Stack.h"

namespace ui {
namespace {

constexpr double disabledOpacity = 0.5;
constexpr CGFloat knobInset = 1;
constexpr CGFloat checkboxLabelSpacing = 6;
// The knob slides and the track changes colour over this time when the value flips.
constexpr double switchAnimationSeconds = 0.15;

// Makes one instance per style type on the first call and returns copies of it afterwards.
// AnyToggleStyle compares pointers, so two checkbox() results are equal and the environment sees
// no change.
template <class S> AnyToggleStyle shared() {
    static const AnyToggleStyle style{std::make_shared<const S>()};
    return style;
}

View switchTrack(bool isOn, Size size) {
    const Capsule track;
    const AnyShapeStyle fill = isOn ? AnyShapeStyle::tint() : AnyShapeStyle(Color::black().opacity(0.09));
    return track.fill(fill)
        .overlay(track.strokeBorder(Color::black().opacity(isOn ? 0.08 : 0.05), 0.5))
        .frame(size.width, size.height);
}

View switchKnob(Size size) {
    // The knob is inset by knobInset on every side. At the regular size the track is 22 tall, so
    // the knob is 22 − 2·1 = 20. The padding in the switch's body puts back the inset.
    const CGFloat side = size.height - 2 * knobInset;
    const Circle knob;
    return knob.fill(Color::white())
        .overlay(knob.strokeBorder(Color::black().opacity(0.08), 0.5))
        .shadow({.radius = 1, .y = 0.5, .color = RGBA{0, 0, 0, 0.3}})
        .frame(side, side);
}

View checkboxBox(bool isOn, CGFloat side) {
    // The corner radius is a quarter of the side: 3.5 points for the regular 14-point box. The
    // focus ring in the checkbox's body uses the same radius.
    const RoundedRectangle box(side * 0.25, CornerStyle::continuous);
    if (isOn) {
        return box.fill(AnyShapeStyle::tint())
            .overlay(View(Image::system("checkmark"))
                         .font(Font::system(side * 0.7, FontWeight::bold))
                         .foregroundStyle(Color::white()))
            .frame(side, side);
    }
    return box.fill(Color::white())
        .overlay(box.strokeBorder(Color::black().opacity(0.25), 0.5))
        .shadow({.radius = 0.5, .y = 0.5, .color = RGBA{0, 0, 0, 0.1}})
        .frame(side, side);
}

std::function<void()> flip(const Binding<bool>& binding) {
    // The binding is read when the click happens, not when the body is built. So a flip always
    // negates the current value.
    return [binding] { binding.set(!binding.get()); };
}

// The style's body, in a view of its own so the style's state is kept apart from the toggle's.
class StyledToggleBody final : public Component<StyledToggleBody> {
  public:
    StyledToggleBody(AnyToggleStyle style, ToggleStyleConfiguration configuration)
        : style_(std::move(style)), configuration_(std::move(configuration)) {}
    View body(Context& cx) const { return style_.style().makeBody(cx, configuration_); }

  private:
    AnyToggleStyle style_;
    ToggleStyleConfiguration configuration_;
};

} // namespace

// Maps each control size to the switch's track width and height. A value not named in the switch
// gets the regular size.
Size switchSize(ControlSize size) {
    switch (size) {
    case ControlSize::mini:
        return {26, 15};
    case ControlSize::small:
        return {32, 18};
    case ControlSize::regular:
        return {38, 22};
    case ControlSize::large:
        return {46, 26};
    case ControlSize::extraLarge:
        return {54, 30};
    }
    return {38, 22};
}

// A value not named in the switch gets the regular 14-point side.
CGFloat checkboxSide(ControlSize size) {
    switch (size) {
    case ControlSize::mini:
        return 10;
    case ControlSize::small:
        return 12;
    case ControlSize::regular:
        return 14;
    case ControlSize::large:
        return 16;
    case ControlSize::extraLarge:
        return 18;
    }
    return 14;
}

// The automatic style returns the checkbox's shared instance, so automatic() == checkbox() holds.
AnyToggleStyle AnyToggleStyle::automatic() {
    return checkbox();
}
AnyToggleStyle AnyToggleStyle::checkbox() {
    return shared<CheckboxToggleStyle>();
}
AnyToggleStyle AnyToggleStyle::switchStyle() {
    return shared<SwitchToggleStyle>();
}

View SwitchToggleStyle::makeBody(Context& cx, const ToggleStyleConfiguration& c) const {
    const bool isOn = c.isOn.get();
    const Size size = switchSize(cx.environment(env::controlSize));
    // The track below is keyed to isOn for its animation, so the knob slides only when the value
    // differs from the last body. Taps count only inside the capsule.
    const Binding<bool> binding = c.isOn;
    // The knob rests at the trailing end when on; only the switch itself takes clicks.
    const View track = ZStack({.alignment = isOn ? Alignment::trailing() : Alignment::leading()},
                              {switchTrack(isOn, size), switchKnob(size).padding(knobInset)})
                           .frame(size.width, size.height)
                           .contentShape(Capsule())
                           .onTapGesture(flip(binding))
                           .opacity(cx.environment(env::isEnabled) ? 1 : disabledOpacity)
                           .animation(Animation::easeInOut(switchAnimationSeconds), isOn);
    // A keyboard press flips the value just as a tap does, and the focus ring takes the capsule's
    // shape.
    const View control = keyboardControl(track, {.press = flip(binding), .ring = FocusRingShape::capsule()});
    // With labels hidden the label is left out and only the switch is returned.
    if (cx.environment(env::labelsHidden))
        return control;
    return HStack({c.label, control});
}

View CheckboxToggleStyle::makeBody(Context& cx, const ToggleStyleConfiguration& c) const {
    const bool isOn = c.isOn.get();
    const Binding<bool> binding = c.isOn;
    const CGFloat side = checkboxSide(cx.environment(env::controlSize));
    // The ring goes round the box alone, as on the platform.
    const View box =
        keyboardControl(checkboxBox(isOn, side),
                        {.press = flip(binding), .ring = FocusRingShape::roundedRectangle(side * 0.25)});
    // The label is part of the control: clicking it toggles too.
    const View control =
        cx.environment(env::labelsHidden)
            ? box
            : HStack({.alignment = VerticalAlignment::center, .spacing = checkboxLabelSpacing},
                     {box, c.label});
    // The rectangular content shape makes the whole row hit-testable, including the gap between
    // box and label. A click anywhere in it toggles the value.
    return control.contentShape(Rectangle())
        .onTapGesture(flip(binding))
        .opacity(cx.environment(env::isEnabled) ? 1 : disabledOpacity);
}

// Delegates to the localized-key constructor.
Toggle::Toggle(const char* titleKey, Binding<bool> isOn)
    : Toggle(LocalizedStringKey(titleKey), std::move(isOn)) {}

Toggle::Toggle(const LocalizedStringKey& titleKey, Binding<bool> isOn)
    : isOn_(std::move(isOn)), label_(Text(titleKey)) {}

// Uses the title as given, without a localization lookup.
Toggle Toggle::verbatim(std::string title, Binding<bool> isOn) {
    return Toggle(std::move(isOn), Text::verbatim(std::move(title)));
}

// A custom style matches neither cast below and is passed an empty class name.
View Toggle::body(Context& cx) const {
    const AnyToggleStyle style = cx.environment(env::toggleStyle);
    // The platform's own styles are controls of the platform: a check box is a button.
    std::string platformClass;
    if (dynamic_cast<const SwitchToggleStyle*>(&style.style()))
        platformClass = "NSSwitch";
    else if (dynamic_cast<const CheckboxToggleStyle*>(&style.style()))
        platformClass = "NSButton";
    // The label and the binding are copied into the configuration that the style's makeBody
    // receives.
    return platformBacked(StyledToggleBody(style, {label_, isOn_}), std::move(platformClass));
}

View ViewModifiers::toggleStyle(const AnyToggleStyle& style) const {
    return environment(env::toggleStyle, style);
}
View ViewModifiers::labelsHidden() const {
    return environment(env::labelsHidden, true);
}

} // namespace ui
