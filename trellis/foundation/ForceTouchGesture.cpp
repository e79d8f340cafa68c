/*
 * Builds a press snapshot from a platform event: stage, transition, pressure, behaviour and
 * modifier keys come from the event, while the recogniser state is whatever the caller passes.
 */
#include "trellis/foundation/ForceTouchGesture.h"

ForceTouchGesture::Event ForceTouchGesture::Event::from(appkit::GestureRecognizer::State state,
                                                        const appkit::Event& event) {
    return Event{.state = state,
                 .stage = event.stage(),
                 .stageTransition = event.stageTransition(),
                 .pressure = static_cast<appkit::CGFloat>(event.pressure()),
                 .pressureBehavior = event.pressureBehavior(),
                 .modifierFlags = event.modifierFlags()};
}
