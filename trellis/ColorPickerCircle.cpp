/*
 * Draws the saturation-brightness marker: a disc filled with the bound HSB colour, with a white
 * 6-point stroke drawn behind it so only its outer half shows, and a shared soft shadow. It grows
 * to activeScale while the pointer is over it, tracked in local state set by onHover, or while the
 * owner's drag flag is set.
 */
#include "trellis/ColorPickerCircle.h"

#include "platform/views/Animation.h"
#include "platform/views/Gestures.h"
#include "platform/views/ShapeStyle.h"
#include "platform/views/ShapeView.h"
#include "platform/views/Shapes.h"
#include "trellis/ColorSupport.h"
#include "trellis/TrellisEnvironmentValues.h"

namespace {
// The shadow the editor's markers share: linear black at a third, which is sRGB black too.
constexpr ui::RGBA markerShadow{0, 0, 0, 0.33};
} // namespace

ui::View ColorPickerCircle::body(ui::Context& cx) const {
    const ui::Animation animation = cx.environment(Key_trellisAnimation);
    auto isHovering = cx.state<bool>("isHovering", false);
    const bool dragging = isDragging_.get();
    // Either condition is enough; for example, a 12-point circle shows as 15 points at the 1.25
    // scale.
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
