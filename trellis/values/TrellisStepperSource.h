#pragma once
// The scale a kit stepper moves along: bounded (`finite`) or not (`infinite`), snapping to whole
// steps or `Continuous` (any value between steps). A plain value; the stepper asks it to round a
// value to a step, clamp it into the range, step it in a direction, and where a value stands
// relative to the ends of the range. All arithmetic is in the stepper's value type.
//
//     auto source = TrellisStepperSource<double>::finite(0, 255, 5);   // count 52
//     auto [value, offset] = source.round(17);                         // (15, 2)
//
// A bounded source needs a positive step and a range whose length over the step fits an int;
// otherwise it has no count (the stepper then draws no range ends) and its edges stay where the
// range says. A source whose step is zero (or not finite) rounds every value to itself, and a
// stepper over it never writes the caller's value.
#include "trellis/foundation/TrellisStepperDirection.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

template <std::floating_point V> class TrellisStepperSource {
  public:
    enum class Case { finite, finiteContinuous, infinite, infiniteContinuous };

    /// A value moved toward the base to a whole step, and what was taken off.
    struct Rounded {
        V value;
        V offset;
    };

    static TrellisStepperSource finite(V lower, V upper, V step) {
        return TrellisStepperSource(Case::finite, lower, upper, step);
    }
    static TrellisStepperSource finiteContinuous(V lower, V upper, V step) {
        return TrellisStepperSource(Case::finiteContinuous, lower, upper, step);
    }
    static TrellisStepperSource infinite(V step = 1) {
        return TrellisStepperSource(Case::infinite, 0, 0, step);
    }
    static TrellisStepperSource infiniteContinuous(V step = 1) {
        return TrellisStepperSource(Case::infiniteContinuous, 0, 0, step);
    }

    Case kind() const { return kind_; }
    V step() const { return step_; }
    bool isFinite() const { return kind_ == Case::finite || kind_ == Case::finiteContinuous; }
    bool isContinuous() const { return kind_ == Case::finiteContinuous || kind_ == Case::infiniteContinuous; }
    V lowerBound() const { return lower_; }
    V upperBound() const { return upper_; }

    /// Bounded: the number of whole steps on the scale, ends included; none when unbounded or
    /// when the range and step give no finite count that fits an int.
    std::optional<int> count() const {
        if (!isFinite() || !(step_ > 0))
            return std::nullopt;
        const V q = std::floor((upper_ - lower_) / step_);
        if (!std::isfinite(q) || q < 0 || q >= V(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(q) + 1;
    }
    /// Bounded: how many steps `v` is above the lower bound.
    std::optional<V> progress(V v) const {
        if (!isFinite())
            return std::nullopt;
        return (v - lower_) / step_;
    }
    /// Whether the step can measure anything: finite and not zero. A scale without one has no
    /// steps to round to or move by.
    bool hasStep() const { return std::isfinite(step_) && step_ != 0; }
    /// `v` moved toward the base to a whole step; without a step, `v` itself with no offset.
    Rounded round(V v) const {
        if (!hasStep())
            return {v, V(0)};
        const V base = isFinite() ? lower_ : V(0);
        const V offset = std::fmod(v - base, step_);
        return {v - offset, offset};
    }
    bool isNearEdge(V v) const { return isFinite() && (v < lower_ + step_ || v > upper_ - step_); }
    bool reachesUpper(V v, V by) const { return isFinite() && v + by >= upper_; }
    bool reachesLower(V v, V by) const { return isFinite() && v - by <= lower_; }
    V clamped(V v, V inset = 0) const {
        if (!isFinite())
            return v;
        const V upper = upper_ - inset < v ? upper_ - inset : v;
        return lower_ + inset > upper ? lower_ + inset : upper;
    }
    /// `v` moved by `by` the way values grow on screen for `direction`, clamped when `clamps`.
    V nextValue(V v, TrellisStepperDirection direction, V by, bool clamps) const {
        const bool grows = direction == TrellisStepperDirection::horizontal ||
                           direction == TrellisStepperDirection::verticalAlternate;
        const V r = grows ? v + by : v - by;
        return clamps ? clamped(r, 0) : r;
    }
    /// Whether `v` reaches the end of the range the scroll starts from, for `direction`.
    bool reachesStartEdge(V v, V by, TrellisStepperDirection direction) const {
        return isPlainDirection(direction) ? reachesLower(v, by) : reachesUpper(v, by);
    }
    bool reachesEndEdge(V v, V by, TrellisStepperDirection direction) const {
        return isPlainDirection(direction) ? reachesUpper(v, by) : reachesLower(v, by);
    }

  private:
    TrellisStepperSource(Case kind, V lower, V upper, V step)
        : kind_(kind), lower_(lower), upper_(upper), step_(step) {}
    static bool isPlainDirection(TrellisStepperDirection direction) {
        return direction == TrellisStepperDirection::horizontal ||
               direction == TrellisStepperDirection::vertical;
    }
    Case kind_;
    V lower_, upper_, step_;
};

extern template class TrellisStepperSource<double>;
extern template class TrellisStepperSource<float>;
