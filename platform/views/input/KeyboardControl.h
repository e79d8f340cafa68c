#pragma once
// Controls the keyboard reaches. With full keyboard navigation (the habit of Linux desktops)
// Tab stops at every button, switch and pop-up button, though a click does not focus them;
// Space presses the focused one, the arrow keys step through a control's choices, and a focus
// ring in the accent colour is drawn around it while it has focus.
//
//     ui::keyboardControl(track, {.press = [=] { isOn.set(!isOn.get()); },
//                                 .ring = ui::FocusRingShape::capsule()})
#include "platform/views/core/View.h"

#include <functional>

namespace ui {

class DrawContext;
class Element;

/// The outline the focus ring follows: a rounded rectangle around the control's frame.
struct FocusRingShape {
    CGFloat cornerRadius = 4;
    bool isCapsule = false;
    static FocusRingShape roundedRectangle(CGFloat cornerRadius) { return {cornerRadius, false}; }
    static FocusRingShape capsule() { return {0, true}; }
};

/// Width of the ring, drawn outside the control's frame.
inline constexpr CGFloat focusRingWidth = 3;

struct KeyboardControlOptions {
    /// Space (and nothing else) runs it.
    std::function<void()> press;
    /// The arrow keys: -1 for Up and Left, +1 for Down and Right; returns whether it moved.
    std::function<bool(int step)> step;
    FocusRingShape ring;
};

/// Makes `content` a stop of the keyboard's focus loop.
View keyboardControl(View content, KeyboardControlOptions options);

/// Draws the focus ring around `content` while the focused element is inside it (a text
/// field's bezel around its editing leaf).
View focusRingAround(View content, FocusRingShape ring);

/// Whether `element` is the focused element of its window.
bool hasKeyboardFocus(const Element& element);

/// What the focus ring of `focused` covers, in window coordinates: the ring around its own frame,
/// joined with the rings of the views that draw one around a focus inside them (a text field's
/// bezel). Scrolling this into view shows the whole ring.
Rect focusRingBounds(const Element& focused);

/// Draws the focus ring around `frame` (window coordinates) in the layer above the window's
/// drawing, so the clips of the containers do not cut it; nothing in a window that is not key.
void drawFocusRing(DrawContext& dc, Rect frame, const FocusRingShape& shape);

} // namespace ui
