#pragma once
// What opens a kit popover: the pointer resting on the view (with show, hide and throttle delays
// in seconds), or a firm press (with the pressure at which the popover starts to show, and an
// optional callback told of every change of the gesture and whether the deep press is
// recognised). Holds a function, so it has neither equality nor coding.
#include "platform/views/core/Geometry.h"

#include <functional>

class ForceTouchGesture;

class TrellisPopoverTrigger {
  public:
    enum class Case { hover, forceTouch };
    using OnGesture = std::function<void(const ForceTouchGesture& gesture, bool isDeepPressRecognized)>;

    struct Hover {
        double showDelay = 0.5;
        double hideDelay = 0.5;
        double throttleDelay = 0.5;
    };
    struct ForceTouch {
        /// Pressure in 0...1.
        ui::CGFloat threshold = 0.5;
        /// May be empty.
        OnGesture onGesture;
    };

    /// With no arguments: 0.5 seconds for all three delays (the default trigger).
    static TrellisPopoverTrigger hover(double showDelay = 0.5, double hideDelay = 0.5,
                                       double throttleDelay = 0.5) {
        return TrellisPopoverTrigger(Case::hover, {showDelay, hideDelay, throttleDelay}, {});
    }
    /// With no arguments: threshold 0.5 and no callback.
    static TrellisPopoverTrigger forceTouch(ui::CGFloat threshold = 0.5, OnGesture onGesture = {}) {
        return TrellisPopoverTrigger(Case::forceTouch, {}, {threshold, std::move(onGesture)});
    }

    Case kind() const { return kind_; }
    /// The payload of `hover`; null otherwise.
    const Hover* asHover() const { return kind_ == Case::hover ? &hover_ : nullptr; }
    /// The payload of `forceTouch`; null otherwise.
    const ForceTouch* asForceTouch() const { return kind_ == Case::forceTouch ? &forceTouch_ : nullptr; }

  private:
    TrellisPopoverTrigger(Case kind, Hover hover, ForceTouch forceTouch)
        : kind_(kind), hover_(hover), forceTouch_(std::move(forceTouch)) {}
    Case kind_;
    Hover hover_;
    ForceTouch forceTouch_;
};
