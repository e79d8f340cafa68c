#pragma once
// The kit's one-point border on a rounded, continuous-cornered shape with the compact button
// radii. Reads `trellisIsBordered`, `trellisHasBackground` and `trellisCompactButtonCornerRadii`
// afresh on every evaluation.
//
// The content is clipped to the shape. Behind it, the shape's inner border (inset by half a
// point, stroked 1 point wide, butt caps, miter joins, miter limit 10): while hovered with a
// background it is stroked in `fill`; otherwise, when bordered, in `hovering`; otherwise there is
// no border. Note the crossing: hovering draws with `fill`, the resting border with `hovering`.
#include "platform/views/core/Modifier.h"
#include "platform/views/drawing/ShapeStyle.h"

#include <optional>

struct TrellisBorderedModifier final : ui::Modifier<TrellisBorderedModifier> {
    bool isHovering = false;
    ui::AnyShapeStyle fill;
    ui::AnyShapeStyle hovering;

    TrellisBorderedModifier(bool isHovering, ui::AnyShapeStyle fill, ui::AnyShapeStyle hovering);
    /// `style` at 70 % as `fill`, `style` as `hovering`.
    static TrellisBorderedModifier withStyle(bool isHovering, const ui::AnyShapeStyle& style);
    /// Clear as `fill`, `style` as `hovering`.
    static TrellisBorderedModifier withHoveringStyle(bool isHovering, const ui::AnyShapeStyle& style);

    /// The style the border is stroked in, or none when no border is drawn.
    std::optional<ui::AnyShapeStyle> borderStyle(bool isBordered, bool hasBackground) const;

    ui::View body(ui::Context& cx, ui::View content) const;
    bool operator==(const TrellisBorderedModifier&) const = default;
};
