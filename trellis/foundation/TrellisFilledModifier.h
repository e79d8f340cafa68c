#pragma once
// The translucent fill of the kit's controls, changing with hover and press. Reads the view's
// enabled state, `trellisHasBackground`, `trellisButtonMaterial` and
// `trellisButtonHighlightOnHover` afresh on every evaluation.
//
// Without a background (`trellisHasBackground` false) the content is left as it is. Otherwise the
// content gets the button material (clear when none) as its background, reaching into the safe
// area on all edges, and behind that a rectangle in the state's style: `fill` when disabled; else
// `pressed` while pressed (whether or not hover highlighting is on); else `hovering` while hovered
// with hover highlighting on; else `fill`. The rectangle alone is drawn at half opacity when the
// view is disabled.
#include "platform/views/core/Modifier.h"
#include "platform/views/drawing/ShapeStyle.h"

struct TrellisFilledModifier final : ui::Modifier<TrellisFilledModifier> {
    bool isHovering = false;
    bool isPressed = false;
    ui::AnyShapeStyle fill;
    ui::AnyShapeStyle hovering;
    ui::AnyShapeStyle pressed;

    TrellisFilledModifier(bool isHovering, bool isPressed, ui::AnyShapeStyle fill, ui::AnyShapeStyle hovering,
                          ui::AnyShapeStyle pressed);
    /// Clear at rest, the quinary level on hover and press.
    TrellisFilledModifier(bool isHovering, bool isPressed);
    /// One style at 15 % at rest, 25 % on hover and 40 % on press.
    static TrellisFilledModifier withStyle(bool isHovering, bool isPressed, const ui::AnyShapeStyle& style);
    /// Clear at rest, `style` on hover and press.
    static TrellisFilledModifier withHoverAndPressStyle(bool isHovering, bool isPressed,
                                                        const ui::AnyShapeStyle& style);

    /// The style of the fill rectangle for the given state.
    const ui::AnyShapeStyle& stateStyle(bool isEnabled, bool highlightOnHover) const;

    ui::View body(ui::Context& cx, ui::View content) const;
    bool operator==(const TrellisFilledModifier&) const = default;
};
