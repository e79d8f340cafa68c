#pragma once
// The platform's press recogniser, forwarding what it sees: its state reports to
// `onStateChange`, and every pressure event to `onPressureChange` in place of its own handling.
#include "platform/appkit/events/GestureRecognizer.h"
#include "platform/appkit/events/PressureConfiguration.h"

#include <functional>
#include <memory>

class ForceTouchGestureRecognizer final : public appkit::PressGestureRecognizer {
  public:
    using StateHandler = std::function<void(appkit::GestureRecognizer::State)>;
    using PressureHandler = std::function<void(const appkit::Event&)>;

    ForceTouchGestureRecognizer(std::shared_ptr<appkit::PressureConfiguration> configuration,
                                StateHandler stateHandler, PressureHandler pressureHandler);

    const StateHandler onStateChange;
    const PressureHandler onPressureChange;

    /// The recogniser's action: reports the sender's state.
    void handlePressureChange(appkit::GestureRecognizer& sender);
    void pressureChange(const appkit::Event& event) override;
};
