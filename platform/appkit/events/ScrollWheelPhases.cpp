/*
 * Gives phaseless wheel steps the began, changed and ended phases of a gesture. `send` stamps each
 * plain step, stores it in `last_`, bumps `steps_` and schedules an end on the main queue. `end`
 * delivers a zero-delta copy of `last_` marked ended. The scheduled block reaches the object only
 * through `self_`, which the destructor nulls, and acts only if no step came after it was
 * scheduled.
 */
#include "platform/appkit/events/ScrollWheelPhases.h"

#include "platform/dispatch/DispatchQueue.h"

namespace appkit {

ScrollWheelPhases::ScrollWheelPhases(std::function<void(const Event&)> deliver)
    : deliver_(std::move(deliver)) {}

ScrollWheelPhases::~ScrollWheelPhases() {
    *self_ = nullptr; // an end still scheduled finds nobody
}

Event ScrollWheelPhases::withPhase(const Event& event, EventPhase phase, bool keepDeltas) {
    // Rebuilt field by field; the momentum phase is not carried over, and the ended step drops the
    // deltas.
    return Event::scrollEvent({.scrollingDeltaX = keepDeltas ? event.scrollingDeltaX() : 0,
                               .scrollingDeltaY = keepDeltas ? event.scrollingDeltaY() : 0,
                               .hasPreciseScrollingDeltas = event.hasPreciseScrollingDeltas(),
                               .phase = phase,
                               .location = event.locationInWindow(),
                               .modifierFlags = event.modifierFlags(),
                               .timestamp = event.timestamp(),
                               .window = event.window()});
}

void ScrollWheelPhases::send(const Event& event) {
    // Only scroll events with neither a phase nor a momentum phase are given phases; anything else
    // passes untouched.
    const bool plainStep = event.type() == EventType::scrollWheel && event.phase() == EventPhase::none() &&
                           event.momentumPhase() == EventPhase::none();
    // A step in another window starts a gesture of its own.
    if (last_ && (!plainStep || last_->window() != event.window()))
        end();
    if (!plainStep) {
        deliver_(event);
        return;
    }
    // The first step of a burst begins the gesture; every later one changes it.
    const EventPhase phase = last_ ? EventPhase::changed() : EventPhase::began();
    last_ = withPhase(event, phase, true);
    ++steps_;
    scheduleEnd();
    deliver_(*last_);
}

void ScrollWheelPhases::end() {
    if (!last_)
        return;
    const Event ended = withPhase(*last_, EventPhase::ended(), false);
    // Cleared before delivery, so a `send` made from inside `deliver_` starts a new gesture rather
    // than extending this one.
    last_.reset();
    deliver_(ended);
}

void ScrollWheelPhases::scheduleEnd() {
    std::weak_ptr<ScrollWheelPhases*> weak = self_;
    // If steps 1 and 2 arrive within `quietPeriod`, the first block captured 1 while `steps_` is
    // 2, so it lapses; only the block from step 2 ends the gesture.
    const std::uint64_t step = steps_;
    dispatch::DispatchQueue::main().asyncAfter(quietPeriod, [weak, step] {
        auto self = weak.lock();
        // A null inner pointer means the object was destroyed after scheduling.
        if (self && *self && (*self)->steps_ == step)
            (*self)->end();
    });
}

} // namespace appkit
