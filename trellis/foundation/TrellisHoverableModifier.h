#pragma once
// The look of the kit's text fields, text editors and compact pickers: horizontal padding, the
// kit's minimum height and aspect ratio, half opacity when disabled, the hover-and-press fill and
// the one-point border, and its own hover state, which follows the pointer inside an animation of
// `trellisAnimationFast`. Reads the enabled state, `trellisAnimationFast` and
// `trellisHorizontalPadding` afresh on every evaluation.
//
// From the inside out: padding of `trellisHorizontalPadding` on leading and trailing,
// `TrellisAspectRatioModifier`, opacity (1 enabled, 0.5 disabled), `TrellisFilledModifier` with
// the hover state and the given styles, `TrellisBorderedModifier` with the hover state and the
// quaternary level (at 70 % at rest), then the hover handler. The border clips everything inside
// it, so the fill and material follow its rounded corners.
#include "platform/views/core/Modifier.h"
#include "platform/views/drawing/ShapeStyle.h"

struct TrellisHoverableModifier final : ui::Modifier<TrellisHoverableModifier> {
    bool isPressed = false;
    ui::AnyShapeStyle fill;
    ui::AnyShapeStyle hovering;
    ui::AnyShapeStyle pressed;

    TrellisHoverableModifier(bool isPressed, ui::AnyShapeStyle fill, ui::AnyShapeStyle hovering,
                             ui::AnyShapeStyle pressed);
    /// Clear at rest, the quinary level on hover and press.
    explicit TrellisHoverableModifier(bool isPressed);
    /// One style at 15 % at rest, 25 % on hover and 40 % on press.
    static TrellisHoverableModifier withStyle(bool isPressed, const ui::AnyShapeStyle& style);
    /// Clear at rest, `style` on hover and press.
    static TrellisHoverableModifier withHoverAndPressStyle(bool isPressed, const ui::AnyShapeStyle& style);

    ui::View body(ui::Context& cx, ui::View content) const;
    bool operator==(const TrellisHoverableModifier&) const = default;
};
