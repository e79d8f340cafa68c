/*
 * Draws the kit's border behind clipped content. The environment supplies the bordered and
 * background flags and the corner radii. borderStyle chooses the stroke style from those flags and
 * the hover state. body then strokes the shape's inner border in that style, or puts an empty view
 * there.
 */
#include "trellis/foundation/TrellisBorderedModifier.h"

#include "platform/views/core/Group.h"
#include "platform/views/drawing/Shapes.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

TrellisBorderedModifier::TrellisBorderedModifier(bool hoveringNow, ui::AnyShapeStyle fillStyle,
                                                 ui::AnyShapeStyle hoveringStyle)
    : isHovering(hoveringNow), fill(std::move(fillStyle)), hovering(std::move(hoveringStyle)) {}

TrellisBorderedModifier TrellisBorderedModifier::withStyle(bool isHovering, const ui::AnyShapeStyle& style) {
    // A hovered control with a background is stroked at 70 % of the style, which is fainter than
    // the resting bordered stroke.
    return {isHovering, style.opacity(0.7), style};
}

TrellisBorderedModifier TrellisBorderedModifier::withHoveringStyle(bool isHovering,
                                                                   const ui::AnyShapeStyle& style) {
    // A hovered control with a background is stroked in clear and so shows no border.
    return {isHovering, ui::Color::clear(), style};
}

std::optional<ui::AnyShapeStyle> TrellisBorderedModifier::borderStyle(bool isBordered,
                                                                      bool hasBackground) const {
    // Hover with a background wins even when not bordered; hovering without a background falls
    // through to the bordered rule.
    if (isHovering && hasBackground)
        return fill;
    if (isBordered)
        return hovering;
    return std::nullopt;
}

ui::View TrellisBorderedModifier::body(ui::Context& cx, ui::View content) const {
    const bool isBordered = cx.environment(Key_trellisIsBordered);
    const bool hasBackground = cx.environment(Key_trellisHasBackground);
    const ui::RectangleCornerRadii cornerRadii = cx.environment(Key_trellisCompactButtonCornerRadii);

    const ui::UnevenRoundedRectangle shape(cornerRadii, ui::CornerStyle::continuous);
    const ui::StrokeStyle line{
        .lineWidth = 1, .lineCap = ui::LineCap::butt, .lineJoin = ui::LineJoin::miter, .miterLimit = 10};
    const std::optional<ui::AnyShapeStyle> style = borderStyle(isBordered, hasBackground);
    const ui::View border = style ? shape.strokeBorder(*style, line) : ui::EmptyView();
    return content.clipShape(shape).background(border);
}
