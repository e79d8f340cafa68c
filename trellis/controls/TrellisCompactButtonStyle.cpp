/*
 * Draws the compact button. It uses the same hover-state pattern as the standard style, but pads
 * the label horizontally and sizes it with the aspect-ratio modifier. It adds an outline whose
 * colour depends on hover only.
 */
#include "trellis/controls/TrellisCompactButtonStyle.h"

#include "platform/views/animation/Animation.h"
#include "trellis/foundation/TrellisAspectRatioModifier.h"
#include "trellis/foundation/TrellisBorderedModifier.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisFilledModifier.h"

ui::View TrellisCompactButtonStyle::makeBody(ui::Context& cx,
                                             const ui::ButtonStyleConfiguration& configuration) const {
    const bool isEnabled = cx.environment(ui::env::isEnabled);
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const ui::CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    const ui::State<bool> isHovering = cx.state<bool>("isHovering", false);
    // The padding comes before `TrellisAspectRatioModifier`, so that modifier sizes the padded
    // label, not the bare one.
    return configuration.label.padding(ui::EdgeSet::horizontal(), horizontalPadding)
        .modifier(TrellisAspectRatioModifier{})
        .opacity(isEnabled ? 1.0 : 0.5)
        .modifier(TrellisFilledModifier(
            isHovering.get(), configuration.isPressed, ui::AnyShapeStyle::quinary(),
            ui::AnyShapeStyle::quaternary().opacity(0.7), ui::AnyShapeStyle::quaternary()))
        .modifier(TrellisBorderedModifier(isHovering.get(), ui::AnyShapeStyle::quaternary().opacity(0.7),
                                          ui::AnyShapeStyle::quaternary()))
        .onHover([isHovering](bool hovering) { isHovering.set(hovering); })
        .animation(animationFast, isHovering.get());
}
