#pragma once
// The value a force-touch press reports: `inactive`, or `active` with a snapshot of the press
// (recogniser state, stage, stage transition, pressure, pressure behaviour, modifier keys).
#include "platform/appkit/events/Event.h"
#include "platform/appkit/events/GestureRecognizer.h"

#include <optional>

class ForceTouchGesture {
  public:
    struct Event {
        appkit::GestureRecognizer::State state = appkit::GestureRecognizer::State::ended;
        /// 0 none, 1 click, 2 deep click.
        int stage = 0;
        /// Progress towards the next stage.
        appkit::CGFloat stageTransition = 0;
        /// 0 to 1, widened from the event's single-precision value.
        appkit::CGFloat pressure = 0;
        appkit::PressureBehavior pressureBehavior = appkit::PressureBehavior::primaryDefault;
        appkit::EventModifierFlags modifierFlags;

        /// The snapshot of a pressure event, with the recogniser state last reported.
        static Event from(appkit::GestureRecognizer::State state, const appkit::Event& event);
        friend bool operator==(const Event&, const Event&) = default;
    };

    static ForceTouchGesture active(Event event) { return ForceTouchGesture(event); }
    static ForceTouchGesture inactive() { return ForceTouchGesture(std::nullopt); }

    /// The default value is `inactive`.
    ForceTouchGesture() = default;

    bool isActive() const { return event_.has_value(); }
    /// The press snapshot of an `active` value.
    const std::optional<Event>& event() const { return event_; }

    friend bool operator==(const ForceTouchGesture&, const ForceTouchGesture&) = default;

  private:
    explicit ForceTouchGesture(std::optional<Event> event) : event_(event) {}
    std::optional<Event> event_;
};
