#pragma once
// The kit's standard push button: the label stretched to the full width offered and at least
// `trellisMinHeight` tall, faded to half opacity when disabled, over a fill that follows the
// button's state (`TrellisFilledModifier`: quinary at rest, quaternary at 70 % while hovered,
// quaternary while pressed), clipped to `trellisButtonCornerRadii` with continuous corners. The
// pointer's hover is the style's own view state; its changes animate with `trellisAnimationFast`.
//
//     content.buttonStyle(TrellisButtonStyle())
//
// The environment (enabled state, fast animation, minimum height, corner radii, and through the
// filled modifier the button material and hover highlighting) is read when the body is built.
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/drawing/ShapeStyle.h"

struct TrellisButtonStyle final : ui::ButtonStyle {
    ui::View makeBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration) const override;

    /// The three fills of a button's states, at rest, hovered and pressed.
    struct Fills {
        ui::AnyShapeStyle fill, hovering, pressed;
    };
    /// The standard button's body with the given fills; the prominent style shares it.
    static ui::View standardBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration,
                                 const Fills& fills);
};
