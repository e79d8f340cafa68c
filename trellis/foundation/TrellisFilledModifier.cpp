/*
 * Builds the control fill from the five fields and the environment: the constructors and factories
 * choose the three styles, `stateStyle` picks one for the current state, and `body` draws it
 * behind an optional material.
 */
#include "trellis/foundation/TrellisFilledModifier.h"

#include "platform/views/drawing/Shapes.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

TrellisFilledModifier::TrellisFilledModifier(bool hoveringNow, bool pressedNow, ui::AnyShapeStyle fillStyle,
                                             ui::AnyShapeStyle hoveringStyle, ui::AnyShapeStyle pressedStyle)
    : isHovering(hoveringNow), isPressed(pressedNow), fill(std::move(fillStyle)),
      hovering(std::move(hoveringStyle)), pressed(std::move(pressedStyle)) {}

TrellisFilledModifier::TrellisFilledModifier(bool hoveringNow, bool pressedNow)
    : TrellisFilledModifier(hoveringNow, pressedNow, ui::Color::clear(), ui::AnyShapeStyle::quinary(),
                            ui::AnyShapeStyle::quinary()) {}

TrellisFilledModifier TrellisFilledModifier::withStyle(bool isHovering, bool isPressed,
                                                       const ui::AnyShapeStyle& style) {
    return {isHovering, isPressed, style.opacity(0.15), style.opacity(0.25), style.opacity(0.4)};
}

TrellisFilledModifier TrellisFilledModifier::withHoverAndPressStyle(bool isHovering, bool isPressed,
                                                                    const ui::AnyShapeStyle& style) {
    return {isHovering, isPressed, ui::Color::clear(), style, style};
}

// Returns a reference to a member, so it stays valid only while this modifier lives; `body` uses
// it at once. Example: enabled, pressed, hovered with highlighting off gives `pressed`.
const ui::AnyShapeStyle& TrellisFilledModifier::stateStyle(bool isEnabled, bool highlightOnHover) const {
    if (!isEnabled)
        return fill;
    if (isPressed)
        return pressed;
    if (highlightOnHover && isHovering)
        return hovering;
    return fill;
}

ui::View TrellisFilledModifier::body(ui::Context& cx, ui::View content) const {
    // Returning before the other reads means a view without a background records no dependency on
    // the enabled state, the material or the hover setting.
    if (!cx.environment(Key_trellisHasBackground))
        return content;
    const bool isEnabled = cx.environment(ui::env::isEnabled);
    const std::optional<ui::Material> material = cx.environment(Key_trellisButtonMaterial);
    const bool highlightOnHover = cx.environment(Key_trellisButtonHighlightOnHover);

    const ui::AnyShapeStyle materialStyle =
        material ? ui::AnyShapeStyle(*material) : ui::AnyShapeStyle(ui::Color::clear());
    const ui::View stateFill =
        ui::Rectangle().fill(stateStyle(isEnabled, highlightOnHover)).opacity(isEnabled ? 1.0 : 0.5);
    // The first background sits directly behind the content and the second behind that, so the
    // material is drawn over the state fill.
    return content.background(ui::View(materialStyle), ui::EdgeSet::all()).background(stateFill);
}
