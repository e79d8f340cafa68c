#pragma once
// The colour editor's hue strip: the spectrum from red through every hue back to red, with a
// narrow white knob at the edited hue. Dragging anywhere on the strip moves the knob (kept 5.5
// points from either end) and writes the hue while the drag goes on; reaching an end taps the
// trackpad once. The knob is 5 points wide in the middle and widens, with rounder outer
// corners, as it nears an end.
//
//     ColorHueSliderView(hsb, /*roundedTop*/ false, /*roundedBottom*/ true)
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Geometry.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "trellis/foundation/HSBColor.h"

/// The knob's shape for a centre on a strip.
struct ColorHueKnob {
    ui::CGFloat width = 0;        // 5 in the middle, up to 11 at the ends
    ui::CGFloat offset = 0;       // leading edge, kept inside the strip
    ui::CGFloat cornerRadius = 0; // of the corners facing the nearer end
    friend bool operator==(const ColorHueKnob&, const ColorHueKnob&) = default;
};

class ColorHueSliderView final : public ui::Component<ColorHueSliderView> {
  public:
    /// The strip's height.
    static constexpr ui::CGFloat height = 16;
    /// How near an end a drag may take the knob's centre.
    static constexpr ui::CGFloat endInset = 5.5;

    ColorHueSliderView(ui::Binding<HSBColor> selectedColor, bool roundedTop, bool roundedBottom);

    ui::View body(ui::Context& cx) const;

    /// The knob centred on `x` of a strip `stripWidth` wide.
    static ColorHueKnob knob(ui::CGFloat x, ui::CGFloat stripWidth);
    /// The knob's corner radii for its shape and offset on the strip.
    ui::RectangleCornerRadii knobRadii(const ColorHueKnob& knob, ui::CGFloat stripWidth) const;
    /// Every hue at full saturation and brightness, 101 stops from 0 to 1.
    static ui::Gradient spectrum();

  private:
    ui::Binding<HSBColor> selectedColor_;
    bool roundedTop_;
    bool roundedBottom_;
    ui::Gradient colorSpectrumGradient_;
};
