#pragma once
// The button look of a sidebar row: the label padded 4 points, over a fill that shows how the row
// stands — the quaternary level while pressed, the quaternary level at 70 % while hovered or
// while the row is the selected one, nothing otherwise — clipped to a continuous rounded
// rectangle. Each of the three changes (hover, selection, press) animates with
// `trellisAnimationFast`. The whole rectangle takes clicks and hover, transparent parts included.
//
//     ui::Button(label, select).buttonStyle(SidebarButtonStyle(12, isActive.binding()))
//
// The hover state is the style's own view state and lives as long as the row.
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/core/Binding.h"

struct SidebarButtonStyle final : ui::ButtonStyle {
    SidebarButtonStyle(ui::CGFloat radius, ui::Binding<bool> active)
        : cornerRadius(radius), isActive(std::move(active)) {}

    ui::CGFloat cornerRadius;
    /// Whether the row is the selected one (the row owns the value).
    ui::Binding<bool> isActive;

    ui::View makeBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration) const override;
};
