/*
 * Builds Event values from the per-kind parameter structs and answers questions about their type.
 * Each factory copies only the fields its kind of input carries; every other field keeps the
 * default from Event's member initialisers. withWindow re-targets an existing event.
 */
#include "platform/appkit/events/Event.h"

#include "platform/appkit/windows/Window.h"

namespace appkit {

Event Event::mouseEvent(const Mouse& m) {
    Event e;
    e.type_ = m.type;
    e.location_ = m.location;
    e.modifierFlags_ = m.modifierFlags;
    e.timestamp_ = m.timestamp;
    e.window_ = m.window;
    e.clickCount_ = m.clickCount;
    e.pressure_ = m.pressure;
    e.deltaX_ = m.deltaX;
    e.deltaY_ = m.deltaY;
    e.buttonNumber_ = m.buttonNumber;
    return e;
}

Event Event::keyEvent(const Key& k) {
    Event e;
    e.type_ = k.type;
    e.keyCode_ = k.keyCode;
    e.characters_ = k.characters;
    // An empty charactersIgnoringModifiers falls back to characters, so callers with no separate
    // unmodified text can leave it unset.
    e.charactersIgnoringModifiers_ =
        k.charactersIgnoringModifiers.empty() ? k.characters : k.charactersIgnoringModifiers;
    e.modifierFlags_ = k.modifierFlags;
    e.isARepeat_ = k.isARepeat;
    e.timestamp_ = k.timestamp;
    e.window_ = k.window;
    e.location_ = k.location;
    return e;
}

Event Event::scrollEvent(const Scroll& s) {
    Event e;
    // Fixed here; a Scroll struct has no type of its own.
    e.type_ = EventType::scrollWheel;
    e.scrollingDeltaX_ = s.scrollingDeltaX;
    e.scrollingDeltaY_ = s.scrollingDeltaY;
    // The scroll amounts are also copied into deltaX and deltaY, so code reading the general
    // deltas sees scrolling too.
    e.deltaX_ = s.scrollingDeltaX;
    e.deltaY_ = s.scrollingDeltaY;
    e.hasPreciseScrollingDeltas_ = s.hasPreciseScrollingDeltas;
    e.phase_ = s.phase;
    e.momentumPhase_ = s.momentumPhase;
    e.location_ = s.location;
    e.modifierFlags_ = s.modifierFlags;
    e.timestamp_ = s.timestamp;
    e.window_ = s.window;
    return e;
}

Event Event::pressureEvent(const Pressure& p) {
    Event e;
    // Pressure events take neither click count nor button; those stay 0.
    e.type_ = EventType::pressure;
    e.stage_ = p.stage;
    e.stageTransition_ = p.stageTransition;
    e.pressure_ = p.pressure;
    e.pressureBehavior_ = p.pressureBehavior;
    e.location_ = p.location;
    e.modifierFlags_ = p.modifierFlags;
    e.timestamp_ = p.timestamp;
    e.window_ = p.window;
    return e;
}

Event Event::gestureEvent(const Gesture& g) {
    Event e;
    // The type comes from the struct, so this one factory serves magnify and the other gesture
    // types alike.
    e.type_ = g.type;
    e.magnification_ = g.magnification;
    e.phase_ = g.phase;
    e.location_ = g.location;
    e.modifierFlags_ = g.modifierFlags;
    e.timestamp_ = g.timestamp;
    e.window_ = g.window;
    return e;
}

bool Event::isMouseEvent() const {
    // Twelve button, move, drag and enter/exit types count; scrollWheel, pressure, gestures,
    // cursorUpdate and key events do not.
    switch (type_) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::mouseEntered:
    case EventType::mouseExited:
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
        return true;
    default:
        return false;
    }
}

// Every other field, type, flags and timestamp included, is kept; the new window is stored weakly
// like the original.
Event Event::withWindow(std::shared_ptr<Window> window, Point location) const {
    Event copy = *this;
    copy.window_ = window;
    copy.location_ = location;
    return copy;
}

} // namespace appkit
