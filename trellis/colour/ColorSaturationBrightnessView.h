#pragma once
// The colour editor's square of every saturation (leading to trailing) and brightness (top to
// bottom) of the edited hue, with a circle marking the current pair. Dragging anywhere in it
// writes saturation and brightness while the drag goes on; the circle follows the pointer
// (clamped to the square) and otherwise the bound colour.
//
//     ColorSaturationBrightnessView(hsb, 12).aspectRatio(std::nullopt, ui::ContentMode::fill)
//
// The square takes its width from its container and is as high as wide; placing and dragging
// use the reader's height, so the container is expected to make it square.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Geometry.h"
#include "trellis/foundation/HSBColor.h"

class ColorSaturationBrightnessView final : public ui::Component<ColorSaturationBrightnessView> {
  public:
    ColorSaturationBrightnessView(ui::Binding<HSBColor> selectedColor, ui::CGFloat circleSize)
        : selectedColor_(std::move(selectedColor)), circleSize_(circleSize) {}

    ui::View body(ui::Context& cx) const;

    /// Where the circle sits for a colour in a square of `size`: saturation along the width
    /// (the leading edge for a saturation at or below 0.0001), brightness up the height.
    static ui::Point circlePosition(const HSBColor& color, ui::Size size);

  private:
    ui::Binding<HSBColor> selectedColor_;
    ui::CGFloat circleSize_;
};
