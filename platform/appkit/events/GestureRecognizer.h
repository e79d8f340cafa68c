#pragma once
// Gesture recognisers attached to platform views see the pointer and pressure events bound
// for their view (or a subview) before the view does, and report their state to an action.
#include "platform/appkit/application/Object.h"
#include "platform/appkit/events/Event.h"
#include "platform/appkit/events/PressureConfiguration.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace appkit {

class PlatformView;

class GestureRecognizer : public Object {
  public:
    /// The platform's recogniser states with their raw values.
    enum class State : int { possible = 0, began = 1, changed = 2, ended = 3, cancelled = 4, failed = 5 };
    static constexpr State recognized = State::ended;

    /// Touch types, with the platform's bit values.
    struct TouchTypeMask {
        std::uint64_t rawValue = 0;
        static constexpr TouchTypeMask direct() { return {1}; }
        static constexpr TouchTypeMask indirect() { return {2}; }
        friend constexpr bool operator==(TouchTypeMask, TouchTypeMask) = default;
    };

    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) : action_(std::move(action)) {}

    void setAction(Action action) { action_ = std::move(action); }
    PlatformView* view() const { return view_; }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    TouchTypeMask allowedTouchTypes() const { return allowedTouchTypes_; }
    void setAllowedTouchTypes(TouchTypeMask types) { allowedTouchTypes_ = types; }
    std::shared_ptr<PressureConfiguration> pressureConfiguration() const { return pressureConfiguration_; }
    void setPressureConfiguration(std::shared_ptr<PressureConfiguration> configuration) {
        pressureConfiguration_ = std::move(configuration);
    }
    /// Where the last event seen lies in `view`'s coordinates (window coordinates for null).
    Point locationInView(const PlatformView* view) const;

    /// Passes an event to the matching method below.
    void handleEvent(const Event& event);
    virtual void mouseDown(const Event&) {}
    virtual void mouseDragged(const Event&) {}
    virtual void mouseUp(const Event&) {}
    virtual void pressureChange(const Event&) {}

  protected:
    /// Moves to `state` and calls the action for every state but `possible` and `failed`;
    /// a finished gesture (ended, cancelled, failed) returns to `possible` afterwards.
    void setState(State state);

  private:
    friend class PlatformView;
    PlatformView* view_ = nullptr;
    Action action_;
    State state_ = State::possible;
    bool enabled_ = true;
    TouchTypeMask allowedTouchTypes_{1 | 2};
    std::shared_ptr<PressureConfiguration> pressureConfiguration_;
    Point lastLocation_;
};

/// Recognises a press: it begins when the pressure reaches the first stage (a firm click),
/// changes with further pressure events and ends when the button is released.
class PressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;
    void pressureChange(const Event& event) override;

  private:
    bool pressed_ = false;
};

} // namespace appkit
