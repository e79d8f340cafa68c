#pragma once
// The kit's quiet push button: laid out like `TrellisButtonStyle` (full width, at least
// `trellisMinHeight` tall, clipped to `trellisButtonCornerRadii`) but with no fill at rest; while
// the pointer is over it, it shows the hover fill (quaternary at 70 %) and fades in `icon` at its
// trailing side, 24 points in from the edges. The icon never takes clicks.
//
//     ui::Button(ui::Text("Open Folder"), open)
//         .buttonStyle(TrellisCosmeticButtonStyle(ui::Image::system("arrow.up.right")))
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/drawing/Image.h"

struct TrellisCosmeticButtonStyle final : ui::ButtonStyle {
    explicit TrellisCosmeticButtonStyle(ui::Image iconImage) : icon(std::move(iconImage)) {}

    /// Shown at the trailing side while hovered.
    ui::Image icon;

    ui::View makeBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration) const override;
};
