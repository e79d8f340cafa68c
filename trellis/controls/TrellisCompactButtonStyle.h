#pragma once
// The kit's small push button, as in a settings row: the label padded by
// `trellisHorizontalPadding` on both sides and sized by `TrellisAspectRatioModifier` (the minimum
// height and the environment's aspect ratio), faded to half opacity when disabled, over the state
// fill of `TrellisFilledModifier` (quinary at rest, quaternary at 70 % while hovered, quaternary
// while pressed) and inside the one-point outline of `TrellisBorderedModifier` on
// `trellisCompactButtonCornerRadii`. Hover is the style's own view state and animates with
// `trellisAnimationFast`.
//
//     ui::Button(ui::Text("Reset"), reset).buttonStyle(TrellisCompactButtonStyle())
#include "platform/views/controls/ButtonStyle.h"

struct TrellisCompactButtonStyle final : ui::ButtonStyle {
    ui::View makeBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration) const override;
};
