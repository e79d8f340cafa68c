#pragma once
// Progress indicators: the indeterminate spinner (`ProgressView()`: spokes that fade round in
// steps while it is on screen) and the determinate bar (`ProgressView(value, total)`: a track
// filled with the tint up to the fraction done). Sizes follow the control size.
#include "platform/views/core/Primitive.h"

#include <optional>

namespace ui {

class ProgressView final : public ViewModifiers {
  public:
    /// The indeterminate spinner.
    ProgressView() : ViewModifiers(&make) {}
    /// A bar showing `value` out of `total` (clamped to 0...total).
    ProgressView(double value, double total = 1) : ViewModifiers(&make), value_(value), total_(total) {}
    ProgressView(const ProgressView& other)
        : ViewModifiers(&make), value_(other.value_), total_(other.total_) {}
    ProgressView& operator=(const ProgressView& other) {
        value_ = other.value_;
        total_ = other.total_;
        return *this;
    }

    /// The fraction done in 0...1, or none for the spinner.
    std::optional<double> fractionCompleted() const;

  private:
    static View make(const ViewModifiers& self);
    std::optional<double> value_;
    double total_ = 1;
};

/// The side of the spinner at a control size.
CGFloat spinnerSide(ControlSize size);

/// The spinner's leaf: draws its spokes for the current moment and keeps frames coming.
class SpinnerNode final : public Primitive {
  public:
    static constexpr int spokes = 8;
    /// Seconds for one turn.
    static constexpr double period = 0.8;

    Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const override;
    void draw(DrawContext& dc, Rect frame) const override;
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const SpinnerNode*>(&previous);
    }
    std::string debugName() const override { return "ProgressView"; }
    std::string_view platformBackingClass() const override { return "NSProgressIndicator"; }

    /// The spoke drawn brightest at `time` seconds.
    static int leadingSpoke(double time);
};

} // namespace ui
