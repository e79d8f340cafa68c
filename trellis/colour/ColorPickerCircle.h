#pragma once
// The draggable marker of the colour editor's saturation-brightness square: a disc filled with
// the edited colour inside a white ring, with a soft shadow, grown by a quarter while the pointer
// is over it or the square is being dragged.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "trellis/foundation/HSBColor.h"

class ColorPickerCircle final : public ui::Component<ColorPickerCircle> {
  public:
    /// The scale of the circle while hovered or dragged.
    static constexpr ui::CGFloat activeScale = 1.25;

    ColorPickerCircle(ui::Binding<HSBColor> selectedColor, ui::Binding<bool> isDragging,
                      ui::CGFloat circleSize)
        : selectedColor_(std::move(selectedColor)), isDragging_(std::move(isDragging)),
          circleSize_(circleSize) {}

    ui::View body(ui::Context& cx) const;

  private:
    ui::Binding<HSBColor> selectedColor_;
    ui::Binding<bool> isDragging_;
    ui::CGFloat circleSize_;
};
