#pragma once
// Gesture phases for a wheel that reports none. A trackpad tells the platform when a scroll
// gesture begins and ends; a mouse wheel under X11 only sends steps. This gives a burst of steps
// the phases of a gesture: the first step begins it, the following ones change it, and a quiet
// of `quietPeriod` on the run loop's clock ends it with a step of no distance, sent to the window
// and place of the last one. So scroll views post their live-scroll notifications for the wheel
// as they do for the trackpad.
//
//     ScrollWheelPhases phases([](const Event& e) { Application::shared().sendEvent(e); });
//     phases.send(wheelStep); // began, then changed, ...; ended once the wheel rests
#include "platform/appkit/events/Event.h"
#include "platform/dispatch/ContinuousClock.h"

#include <functional>
#include <memory>
#include <optional>

namespace appkit {

class ScrollWheelPhases {
  public:
    /// How long the wheel rests before its gesture ends.
    static constexpr dispatch::Duration quietPeriod = std::chrono::milliseconds(150);

    explicit ScrollWheelPhases(std::function<void(const Event&)> deliver);
    ~ScrollWheelPhases();
    ScrollWheelPhases(const ScrollWheelPhases&) = delete;
    ScrollWheelPhases& operator=(const ScrollWheelPhases&) = delete;

    /// Delivers a scroll event: a step without phases as part of the wheel's gesture, any other
    /// event as it is (a gesture in progress ends first).
    void send(const Event& event);
    /// Ends the gesture in progress now, if any.
    void end();
    bool isInGesture() const { return last_.has_value(); }

  private:
    static Event withPhase(const Event& event, EventPhase phase, bool keepDeltas);
    void scheduleEnd();

    std::function<void(const Event&)> deliver_;
    std::optional<Event> last_; // the latest step of the gesture in progress
    std::uint64_t steps_ = 0;   // counts steps, so that an end scheduled before the last one lapses
    std::shared_ptr<ScrollWheelPhases*> self_ = std::make_shared<ScrollWheelPhases*>(this);
};

} // namespace appkit
