/*
 * Draws the square as three layered fills under a ColorPickerCircle and turns drags on it into
 * writes to the bound colour. Its size comes from a GeometryReader, and the circle's point and a
 * dragging flag are view state. During a drag, `track` writes the colour and moves the circle to
 * the clamped pointer. Otherwise `place` puts the circle where circlePosition computes from the
 * colour, on appear and on each colour change.
 */
#include "trellis/colour/ColorSaturationBrightnessView.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/GeometryReader.h"
#include "platform/views/layout/Stack.h"
#include "trellis/colour/ColorPickerCircle.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <algorithm>

// Example: saturation 0.5 and brightness 0.25 in a 200 by 200 square give (100, 150); brightness 1
// puts the circle on the top edge.
ui::Point ColorSaturationBrightnessView::circlePosition(const HSBColor& color, ui::Size size) {
    const ui::CGFloat x = color.saturation <= 0.0001 ? 0 : color.saturation * size.width;
    return {x, (1 - color.brightness) * size.height};
}

ui::View ColorSaturationBrightnessView::body(ui::Context& cx) const {
    const ui::Animation animation = cx.environment(Key_trellisAnimation);
    auto position = cx.state<ui::Point>("circlePosition", ui::Point{0, 0});
    auto isDragging = cx.state<bool>("isDragging", false);
    const ui::Binding<HSBColor> selected = selectedColor_;
    const ui::CGFloat circleSize = circleSize_;

    return ui::GeometryReader([=](const ui::GeometryProxy& proxy) {
        const ui::Size size = proxy.size;
        const ui::CGFloat width = size.width;
        const HSBColor color = selected.get();
        auto place = [=] { position.set(circlePosition(selected.get(), size)); };
        auto track = [=](ui::Point location, bool ended) {
            isDragging.set(!ended);
            const ui::CGFloat x = std::min(std::max(location.x, ui::CGFloat(0)), size.width);
            const ui::CGFloat y = std::min(std::max(location.y, ui::CGFloat(0)), size.height);
            // The end event writes no colour, and a zero-sized square is skipped so the divisions
            // never divide by zero.
            if (!ended && size.width > 0 && size.height > 0) {
                // Two writes, as the editor sees them: saturation first, then brightness.
                HSBColor next = selected.get();
                next.saturation = x / size.width;
                selected.set(next);
                // Re-reading bases the brightness write on what the binding holds after the
                // saturation write, not on the earlier copy.
                next = selected.get();
                next.brightness = 1 - y / size.height;
                selected.set(next);
            }
            // This also runs on release, so the circle comes to rest at the clamped release point
            // rather than at a point recomputed from the colour.
            ui::withAnimation(animation, [&] { position.set({x, y}); });
        };
        const ui::Point at = position.get();
        // The ZStack centres the circle, hence the offset of half the width on both axes of the
        // width-by-width frame.
        return ui::ZStack({
                              ui::View(colorFromHSB({color.hue, 1, 1, 1})),
                              ui::View(ui::AnyShapeStyle(
                                  ui::LinearGradient({ui::Color::white().opacity(0), ui::Color::white()},
                                                     ui::UnitPoint::trailing(), ui::UnitPoint::leading()))),
                              ui::View(ui::AnyShapeStyle(
                                  ui::LinearGradient({ui::Color::black().opacity(0), ui::Color::black()},
                                                     ui::UnitPoint::top(), ui::UnitPoint::bottom()))),
                              ui::View(ColorPickerCircle(selected, isDragging.binding(), circleSize))
                                  .offset(at.x - width / 2, at.y - width / 2),
                          })
            .frame(width, width)
            .gesture(ui::DragGesture{.minimumDistance = 0}
                         .onChanged([=](const ui::DragGesture::Value& v) { track(v.location, false); })
                         .onEnded([=](const ui::DragGesture::Value& v) { track(v.location, true); }))
            .onAppear(place)
            .onChange<HSBColor>(color, [=](const HSBColor&, const HSBColor&) {
                // This is skipped mid-drag so that the colour-derived point does not pull the
                // circle off the pointer (for example, near-zero saturation maps to the leading
                // edge).
                if (!isDragging.get())
                    place();
            });
    });
}
