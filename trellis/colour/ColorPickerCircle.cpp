/*
 * Renders the marker that sits on the saturation-brightness square. It is a circle of the given
 * size, filled with the bound HSB colour and backed by a 6-point white stroke whose inner half the
 * fill hides, plus a light shadow. A local hover state and the owner's drag binding each enlarge
 * it to activeScale.
 */
#include "trellis/colour/ColorPickerCircle.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Gestures.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

namespace {
// The shadow the editor's markers share: linear black at a third, which is sRGB black too.
constexpr ui::RGBA markerShadow{0, 0, 0, 0.33};
} // namespace

ui::View ColorPickerCircle::body(ui::Context& cx) const {
    const ui::Animation animation = cx.environment(Key_trellisAnimation);
    auto isHovering = cx.state<bool>("isHovering", false);
    const bool dragging = isDragging_.get();
    // Both conditions are read on every pass, so leaving hover keeps the circle large while a drag
    // is still on.
    const ui::CGFloat scale = (isHovering.get() || dragging) ? activeScale : 1.0;

    return ui::Circle()
        .fill(colorFromHSB(selectedColor_.get()))
        .frame(circleSize_, circleSize_)
        .background(ui::Circle().stroke(ui::Color::white(), 6))
        .shadow({.radius = 3, .color = markerShadow})
        .scaleEffect(scale)
        .animation(animation, isHovering.get())
        .animation(animation, dragging)
        .onHover([isHovering](bool inside) { isHovering.set(inside); });
}
