/*
 * Connects the press recogniser to its two callbacks. The constructor stores them, installs the
 * pressure configuration and sets an action that reports state changes. Each pressure event goes
 * straight to the pressure callback.
 */
#include "trellis/foundation/ForceTouchGestureRecognizer.h"

ForceTouchGestureRecognizer::ForceTouchGestureRecognizer(
    std::shared_ptr<appkit::PressureConfiguration> configuration, StateHandler stateHandler,
    PressureHandler pressureHandler)
    : onStateChange(std::move(stateHandler)), onPressureChange(std::move(pressureHandler)) {
    setPressureConfiguration(std::move(configuration));
    // The action belongs to this recogniser, so it may refer to it.
    setAction([this](appkit::GestureRecognizer& sender) { handlePressureChange(sender); });
}

void ForceTouchGestureRecognizer::handlePressureChange(appkit::GestureRecognizer& sender) {
    // Either handler may be empty, and an empty one makes the report do nothing.
    if (onStateChange)
        onStateChange(sender.state());
}

void ForceTouchGestureRecognizer::pressureChange(const appkit::Event& event) {
    // Replaces the base class's own pressure handling entirely.
    if (onPressureChange)
        onPressureChange(event);
}
