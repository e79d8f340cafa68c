/*
 * Gives every `Responder` default event handlers that pass the event to `nextResponder`, plus a
 * dispatcher that maps an event's type to the matching handler. A subclass overrides the handlers
 * it wants; any other event walks up the chain until a responder overrides that method. If
 * `nextResponder` is null, the event is dropped silently. `dispatchEvent` is the entry point, so
 * calling it on the first responder starts the walk.
 */
#include "platform/appkit/events/Responder.h"

namespace appkit {

// Each expansion defines one out-of-line member. The call on `next` is virtual, so the next
// responder's own override runs if it has one.
#define APPKIT_FORWARD(method)                                                                               \
    void Responder::method(const Event& event) {                                                             \
        if (Responder* next = nextResponder())                                                               \
            next->method(event);                                                                             \
    }

APPKIT_FORWARD(mouseDown)
APPKIT_FORWARD(mouseUp)
APPKIT_FORWARD(mouseDragged)
APPKIT_FORWARD(rightMouseDown)
APPKIT_FORWARD(rightMouseUp)
APPKIT_FORWARD(rightMouseDragged)
APPKIT_FORWARD(otherMouseDown)
APPKIT_FORWARD(otherMouseUp)
APPKIT_FORWARD(otherMouseDragged)
APPKIT_FORWARD(mouseMoved)
APPKIT_FORWARD(mouseEntered)
APPKIT_FORWARD(mouseExited)
APPKIT_FORWARD(scrollWheel)
APPKIT_FORWARD(keyDown)
APPKIT_FORWARD(keyUp)
APPKIT_FORWARD(flagsChanged)
APPKIT_FORWARD(pressureChange)
APPKIT_FORWARD(magnify)

#undef APPKIT_FORWARD

void Responder::dispatchEvent(const Event& event) {
    // Left-button types map to the unprefixed handlers and `pressure` to `pressureChange`. Types
    // not listed reach no handler and are not forwarded.
    switch (event.type()) {
    case EventType::leftMouseDown:
        mouseDown(event);
        break;
    case EventType::leftMouseUp:
        mouseUp(event);
        break;
    case EventType::leftMouseDragged:
        mouseDragged(event);
        break;
    case EventType::rightMouseDown:
        rightMouseDown(event);
        break;
    case EventType::rightMouseUp:
        rightMouseUp(event);
        break;
    case EventType::rightMouseDragged:
        rightMouseDragged(event);
        break;
    case EventType::otherMouseDown:
        otherMouseDown(event);
        break;
    case EventType::otherMouseUp:
        otherMouseUp(event);
        break;
    case EventType::otherMouseDragged:
        otherMouseDragged(event);
        break;
    case EventType::mouseMoved:
        mouseMoved(event);
        break;
    case EventType::mouseEntered:
        mouseEntered(event);
        break;
    case EventType::mouseExited:
        mouseExited(event);
        break;
    case EventType::scrollWheel:
        scrollWheel(event);
        break;
    case EventType::keyDown:
        keyDown(event);
        break;
    case EventType::keyUp:
        keyUp(event);
        break;
    case EventType::flagsChanged:
        flagsChanged(event);
        break;
    case EventType::pressure:
        pressureChange(event);
        break;
    case EventType::magnify:
        magnify(event);
        break;
    default:
        break;
    }
}

} // namespace appkit
