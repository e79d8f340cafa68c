/*
 * Draws the kit's standard push button. `makeBody` only supplies the three standard fills.
 * `standardBody` builds the body from whatever fills it is given, so another style can reuse it
 * with its own fills.
 */
#include "trellis/controls/TrellisButtonStyle.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/drawing/Shapes.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisFilledModifier.h"

ui::View TrellisButtonStyle::makeBody(ui::Context& cx,
                                      const ui::ButtonStyleConfiguration& configuration) const {
    // The fills are listed in the order of the `Fills` fields: at rest, hovered and pressed.
    return standardBody(cx, configuration,
                        {ui::AnyShapeStyle::quinary(), ui::AnyShapeStyle::quaternary().opacity(0.7),
                         ui::AnyShapeStyle::quaternary()});
}

ui::View TrellisButtonStyle::standardBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration,
                                          const Fills& fills) {
    const bool isEnabled = cx.environment(ui::env::isEnabled);
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
    const ui::RectangleCornerRadii cornerRadii = cx.environment(Key_trellisButtonCornerRadii);
    // The hover flag is the body's own state, written by `onHover` and read to pick the fill. The
    // animation is keyed to its value, so `animationFast` is applied to hover changes.
    const ui::State<bool> isHovering = cx.state<bool>("isHovering", false);
    return configuration.label
        .frame(ui::FrameOptions{.maxWidth = ui::infinity, .minHeight = minHeight, .maxHeight = ui::infinity})
        .opacity(isEnabled ? 1.0 : 0.5)
        .modifier(TrellisFilledModifier(isHovering.get(), configuration.isPressed, fills.fill, fills.hovering,
                                        fills.pressed))
        .clipShape(ui::UnevenRoundedRectangle(cornerRadii, ui::CornerStyle::continuous))
        .onHover([isHovering](bool hovering) { isHovering.set(hovering); })
        .animation(animationFast, isHovering.get());
}
