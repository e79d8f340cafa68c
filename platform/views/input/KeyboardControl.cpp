/*
 * Turns any view into a stop of the keyboard focus loop and draws the accent-coloured focus ring.
 * A modifier node installs a handler that takes Space and the arrow keys, draws the ring while its
 * element is the window's focused element, and gives focus up when the element is unmounted. A
 * second modifier draws the ring around content while focus is anywhere inside it, and
 * focusRingBounds joins those outer frames so that scrolling shows the whole ring. Every ring goes
 * through drawFocusRing, which draws only in the key window.
 */
#include "platform/views/input/KeyboardControl.h"

#include "platform/views/core/ControlActiveState.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/input/Input.h"

namespace ui {
namespace {

/// The platform's keyboard focus indicator is the accent colour, half transparent.
constexpr double focusRingOpacity = 0.5;

// Command, Control or Option mark a shortcut, so keyEvent leaves such keys to others. Shift and
// Caps Lock do not count, so Shift-Space still presses.
bool hasCommandModifiers(const KeyEvent& event) {
    const unsigned keys =
        (ModifierFlags::command() | ModifierFlags::control() | ModifierFlags::option()).bits;
    return (event.modifiers.bits & keys) != 0;
}

// Any key other than the four arrows gives 0, which keyEvent reads as "not an arrow".
int arrowStep(std::uint16_t keyCode) {
    switch (keyCode) {
    case keycode::upArrow:
    case keycode::leftArrow:
        return -1;
    case keycode::downArrow:
    case keycode::rightArrow:
        return 1;
    default:
        return 0;
    }
}

// The options are copied in by updateHandler on each rebuild, so the handler always calls the
// latest closures.
class KeyboardControlHandler final : public InputHandler {
  public:
    KeyboardControlOptions options;

    bool acceptsKeyboardFocus() const override { return true; }
    // Space is consumed whenever press is set, even on a repeat that does not run it, so holding
    // Space presses once. An arrow is consumed only if step returns true, so an arrow with nowhere
    // to go reaches the ancestors. Key-ups are never consumed.
    bool keyEvent(const KeyEvent& event, Element&) override {
        if (event.kind != KeyEvent::Kind::down || hasCommandModifiers(event))
            return false;
        if (event.keyCode == keycode::space && options.press) {
            if (!event.isRepeat)
                options.press();
            return true;
        }
        if (const int step = arrowStep(event.keyCode); step != 0 && options.step)
            return options.step(step);
        return false;
    }
};

class KeyboardControlNode final : public ModifierNode {
  public:
    KeyboardControlNode(View content, KeyboardControlOptions options)
        : ModifierNode(std::move(content)), options_(std::move(options)) {}
    std::shared_ptr<InputHandler> makeHandler() const override {
        return std::make_shared<KeyboardControlHandler>();
    }
    // The static_cast holds because this node's handler always comes from its own makeHandler.
    void updateHandler(InputHandler& handler) const override {
        static_cast<KeyboardControlHandler&>(handler).options = options_;
    }
    void draw(const Element& element, DrawContext& dc) const override {
        element.drawChildren(dc);
        if (hasKeyboardFocus(element))
            drawFocusRing(dc, element.frame(), options_.ring);
    }
    // Clearing the focus here keeps the host from pointing at an element that is gone.
    void unmount(Element& element) const override {
        if (ViewHost* host = element.host(); host && host->focusedElement() == &element)
            host->setFocusedElement(nullptr);
    }
    // Any earlier KeyboardControlNode counts as equivalent whatever its options, so the element
    // and its handler survive rebuilds.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const KeyboardControlNode*>(&previous);
    }
    std::string debugName() const override { return "keyboardControl"; }

  private:
    KeyboardControlOptions options_;
};

class FocusRingNode final : public ModifierNode {
  public:
    FocusRingNode(View content, FocusRingShape ring) : ModifierNode(std::move(content)), ring_(ring) {}
    void draw(const Element& element, DrawContext& dc) const override {
        element.drawChildren(dc);
        const ViewHost* host = element.host();
        // The walk starts at the focused element and climbs through its parents. The ring is drawn
        // once if this element is on that chain.
        for (const Element* e = host ? host->focusedElement() : nullptr; e; e = e->parent())
            if (e == &element) {
                drawFocusRing(dc, element.frame(), ring_);
                return;
            }
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const FocusRingNode*>(&previous);
    }
    std::string debugName() const override { return "focusRing"; }

  private:
    FocusRingShape ring_;
};

} // namespace

View focusRingAround(View content, FocusRingShape ring) {
    return View::make<FocusRingNode>(std::move(content), ring);
}

View keyboardControl(View content, KeyboardControlOptions options) {
    return View::make<KeyboardControlNode>(std::move(content), std::move(options));
}

bool hasKeyboardFocus(const Element& element) {
    const ViewHost* host = element.host();
    return host && host->focusedElement() == &element;
}

Rect focusRingBounds(const Element& focused) {
    Rect covered = focused.frame();
    // Only ancestors built by focusRingAround widen the area. With none, a frame (10, 10, 50, 20)
    // gives (7, 7, 56, 26).
    for (const Element* e = focused.parent(); e; e = e->parent())
        if (dynamic_cast<const FocusRingNode*>(&e->node()))
            covered = covered.unionWith(e->frame());
    return covered.insetBy(-focusRingWidth, -focusRingWidth);
}

void drawFocusRing(DrawContext& dc, Rect frame, const FocusRingShape& shape) {
    // Only the key window shows where the keyboard goes.
    if (dc.environment()[env::controlActiveState] != ControlActiveState::key)
        return;
    // The stroke's middle runs half its width outside the frame, so the ring lies all outside.
    const Rect ring = frame.insetBy(-focusRingWidth / 2, -focusRingWidth / 2);
    // The radius grows by half the ring width, so the stroke follows the control's corners at an
    // even distance. For example, a radius of 4 becomes 5.5.
    const Path path = shape.isCapsule ? Path::capsule(ring)
                                      : Path::roundedRect(ring, shape.cornerRadius + focusRingWidth / 2);
    const Paint paint = resolvePaint(AnyShapeStyle(Color::accentColor().opacity(focusRingOpacity)), ring,
                                     styleEnvironment(dc.environment()));
    dc.addAbove(dl::StrokePath{path, paint, StrokeStyle{.lineWidth = focusRingWidth}}, focusRingWidth);
}

} // namespace ui
