#pragma once
// How a pressure-sensitive trackpad should respond to presses over a view.
#include "platform/appkit/application/Object.h"
#include "platform/appkit/events/Event.h"

namespace appkit {

class PressureConfiguration : public Object {
  public:
    explicit PressureConfiguration(PressureBehavior behavior = PressureBehavior::primaryDefault)
        : behavior_(behavior) {}
    PressureBehavior pressureBehavior() const { return behavior_; }
    /// Makes this configuration the one in force (no trackpad on Linux: nothing to tell).
    void set() const {}

  private:
    PressureBehavior behavior_;
};

} // namespace appkit
