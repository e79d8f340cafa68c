#pragma once
// A numeric control drawn as a scale of thin marks along one axis. The value under the middle of
// the scale is the current value; the user moves the scale by scrolling (wheel or trackpad) or,
// when allowed, by dragging it, and the value follows continuously. A discrete source settles on
// whole steps, a continuous one stays where it is left. Marks fade, shorten and blur toward the
// ends, marks of chosen values are tinted, the scale is cut off beyond the ends of a bounded
// range, and every change of the value rounded to a step can play a haptic feedback and call
// back. The scrolling is done by an `InfiniteScrollView` laid transparently over the marks.
//
//     TrellisStepper<double>(value.binding(), TrellisStepperSource<double>::finite(0, 255, 1),
//                            {.allowsDragging = true, .indicatorSpacing = 10, .maxSize = 40})
//
// The axis and the way values grow come from `trellisStepperDirection`, the placement of marks
// across the axis from `trellisStepperAlignment`, the colour of ordinary marks from
// `trellisTintColor`.
#include "platform/appkit/events/HapticFeedbackManager.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/Color.h"
#include "trellis/foundation/TrellisStepperAlignment.h"
#include "trellis/foundation/TrellisStepperDirection.h"
#include "trellis/values/TrellisStepperSource.h"

#include <functional>
#include <optional>
#include <vector>

/// Colours of prominent marks: a colour returned for a mark's value tints that mark.
template <std::floating_point V> struct TrellisStepperProminentIndicators {
    std::function<std::optional<ui::Color>(V)> color = [](V) { return std::optional<ui::Color>{}; };
};

/// The haptic feedback played when the value rounded to a step becomes a new value (none: silence).
template <std::floating_point V>
using TrellisStepperFeedback =
    std::function<std::optional<appkit::HapticFeedbackManager::FeedbackPattern>(V)>;

/// The stepper's constant settings, in the order of its initialiser.
template <std::floating_point V> struct TrellisStepperOptions {
    bool allowsDragging = true;
    /// Distance between neighbouring marks; one step of value per spacing.
    ui::CGFloat indicatorSpacing = 10;
    /// Largest extent across the axis.
    ui::CGFloat maxSize = 50;
    /// Inset of the marks from the edges across the axis.
    ui::CGFloat margin = 8;
    bool hasHierarchy = true;
    bool hasMask = true;
    bool hasBlur = true;
    TrellisStepperProminentIndicators<V> prominentIndicators;
    TrellisStepperFeedback<V> feedback;
    std::function<void(V oldValue, V newValue)> onRoundedValueChange;
};

template <std::floating_point V> class TrellisStepper final : public ui::Component<TrellisStepper<V>> {
  public:
    TrellisStepper(ui::Binding<V> value, TrellisStepperSource<V> source,
                   TrellisStepperOptions<V> options = {})
        : value_(std::move(value)), source_(source), options_(std::move(options)) {}

    /// Prominent marks given as a list of values (compared by equality), each tinted with
    /// `prominentColor` of its value; without a list, `prominentColor` decides for every value.
    static TrellisStepperProminentIndicators<V>
    prominentValues(std::optional<std::vector<V>> values,
                    std::function<std::optional<ui::Color>(V)> prominentColor);

    ui::View body(ui::Context& cx) const;

    // ---- the scale's geometry (exposed for tests) ------------------------------------------------
    /// Marks shown for a container extent along the axis: odd, at least 7.
    static int markCount(ui::CGFloat extent, ui::CGFloat spacing);
    /// The pull toward whole steps of a discrete scale, in spacings.
    static double settle(double x);

  private:
    ui::Binding<V> value_;
    TrellisStepperSource<V> source_;
    TrellisStepperOptions<V> options_;
};

extern template class TrellisStepper<double>;
extern template class TrellisStepper<float>;
