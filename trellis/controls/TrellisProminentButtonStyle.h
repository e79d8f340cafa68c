#pragma once
// The kit's standard push button (see `TrellisButtonStyle`) with its fills tinted by the button's
// role: red for a cancel or destructive button, the current tint (`trellisTintColor`) otherwise;
// the tint at 15 % at rest, 25 % while hovered and 40 % while pressed.
//
//     ui::Button(ui::ButtonRole::destructive, ui::Text("Delete"), remove)
//         .buttonStyle(TrellisProminentButtonStyle())
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/drawing/ShapeStyle.h"

#include <optional>

struct TrellisProminentButtonStyle final : ui::ButtonStyle {
    ui::View makeBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration) const override;

    /// The style the fills are tinted with for a button of `role`.
    static ui::AnyShapeStyle roleTint(std::optional<ui::ButtonRole> role);
};
