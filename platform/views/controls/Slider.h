#pragma once
// The platform slider: a value in a closed range set by dragging a round knob along a track.
// The track fills with the tint up to the knob. Pressing anywhere on the track moves the knob
// there and starts a drag; `onEditingChanged` hears true when the press begins and false when it
// ends. With a step, every value set is a whole number of steps above the lower bound (the upper
// bound is reached only when it is one). The slider is as wide as proposed and 20 points high; a
// disabled slider ignores the pointer and draws at half opacity.
//
//     ui::Slider(volume.binding(), 0, 100, 5, [=](bool editing) { isEditing.set(editing); })
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"

#include <functional>
#include <optional>

namespace ui {

class Slider final : public Component<Slider> {
  public:
    Slider(Binding<double> value, double lowerBound, double upperBound,
           std::optional<double> step = std::nullopt, std::function<void(bool)> onEditingChanged = {})
        : value_(std::move(value)), lower_(lowerBound), upper_(upperBound), step_(step),
          onEditingChanged_(std::move(onEditingChanged)) {}

    View body(Context& cx) const;

    /// The value for a knob position `fraction` (0 at the lower end, 1 at the upper) along the
    /// track, stepped and kept in the range.
    double valueAt(double fraction) const;
    /// Where `value` puts the knob, 0 to 1 (an empty range puts it at the lower end).
    double fractionOf(double value) const;

    /// The height of the control and the side of its knob.
    static constexpr CGFloat height = 20;
    static constexpr CGFloat knobSide = 20;
    static constexpr CGFloat trackThickness = 4;

  private:
    Binding<double> value_;
    double lower_, upper_;
    std::optional<double> step_;
    std::function<void(bool)> onEditingChanged_;
};

} // namespace ui
