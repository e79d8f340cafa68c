/*
 * Turns events sent to a recogniser into calls to its per-type methods, and state changes into
 * calls to its action. `PressGestureRecognizer` drives those states from pressure stages and the
 * left button.
 */
#include "platform/appkit/events/GestureRecognizer.h"

#include "platform/appkit/views/PlatformView.h"

namespace appkit {

Point GestureRecognizer::locationInView(const PlatformView* view) const {
    // A null view leaves the window coordinates as they are.
    return view ? view->convertPointFromView(lastLocation_, nullptr) : lastLocation_;
}

void GestureRecognizer::handleEvent(const Event& event) {
    // Recorded before dispatch, so `locationInView` inside the action reflects this event.
    lastLocation_ = event.locationInWindow();
    switch (event.type()) {
    case EventType::leftMouseDown:
        mouseDown(event);
        break;
    case EventType::leftMouseDragged:
        mouseDragged(event);
        break;
    case EventType::leftMouseUp:
        mouseUp(event);
        break;
    case EventType::pressure:
        pressureChange(event);
        break;
    default:
        break;
    }
}

void GestureRecognizer::setState(State state) {
    // Keeps the recogniser alive while the action runs, even if the action drops the last other
    // owner.
    auto keep = sharedAs<GestureRecognizer>();
    state_ = state;
    if (state != State::possible && state != State::failed && action_) {
        auto action = action_; // the action may replace itself
        action(*this);
    }
    // The action sees ended, cancelled or failed; reset afterwards so the next press can begin
    // again.
    if (state == State::ended || state == State::cancelled || state == State::failed)
        state_ = State::possible;
}

void PressGestureRecognizer::mouseDown(const Event&) {
    pressed_ = true;
}

void PressGestureRecognizer::mouseUp(const Event&) {
    pressed_ = false;
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
}

void PressGestureRecognizer::pressureChange(const Event& event) {
    if (state() == State::possible) {
        // In `possible`, only a stage of 1 or more counts: a stage-0 pressure event is ignored.
        if (event.stage() >= 1)
            setState(State::began);
        return;
    }
    // Stage 0 after release ends the press; any other pressure event, including one where the
    // button is still down at stage 0, reports changed.
    if (event.stage() == 0 && !pressed_)
        setState(State::ended);
    else
        setState(State::changed);
}

} // namespace appkit
