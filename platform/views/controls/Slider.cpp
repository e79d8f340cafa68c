/*
 * The slider body maps the bound value to a knob position with fractionOf, and maps a drag
 * location back through valueAt. Both happen inside a GeometryReader, so the mapping uses the
 * width the slider was given. A drag with zero minimum distance makes a plain press act as a drag.
 * The isPressed state makes onEditingChanged(true) fire once per press, and onEnded reports false.
 */
#include "platform/views/controls/Slider.h"

#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/GeometryReader.h"
#include "platform/views/layout/Stack.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double disabledOpacity = 0.5;
} // namespace

double Slider::fractionOf(double value) const {
    const double length = upper_ - lower_;
    // An empty, inverted or NaN range, or a NaN value, puts the knob at the lower end.
    if (!(length > 0) || std::isnan(value))
        return 0;
    // In 0...100, a value of 25 gives 0.25 and 150 gives 1.
    return std::clamp((value - lower_) / length, 0.0, 1.0);
}

double Slider::valueAt(double fraction) const {
    // An inverted range has length 0, so every fraction gives lower_.
    const double length = std::max(0.0, upper_ - lower_);
    double v = lower_ + std::clamp(fraction, 0.0, 1.0) * length;
    if (step_ && *step_ > 0) {
        // Rounds to the nearest step. In 0...10 with step 4, fraction 1 gives 10, which rounds to
        // 3 steps (12); that is above the upper bound, so one step is dropped, giving 8.
        const double steps = std::round((v - lower_) / *step_);
        v = lower_ + steps * *step_;
        if (v > upper_)
            v -= *step_; // the last whole step inside the range
    }
    // The upper limit is at least lower_, so an inverted range does not pass clamp bounds in the
    // wrong order.
    return std::clamp(v, lower_, std::max(lower_, upper_));
}

View Slider::body(Context& cx) const {
    const bool isEnabled = cx.environment(env::isEnabled);
    const double fraction = fractionOf(value_.get());
    // A copy, so the gesture closures outlive this call.
    const Slider self = *this;
    auto isPressed = cx.state<bool>("isPressed", false);
    return GeometryReader([self, fraction, isEnabled, isPressed](const GeometryProxy& proxy) {
               // Travel leaves room for the knob, so at fraction 1 the knob's trailing edge meets
               // the frame's edge.
               const CGFloat travel = std::max<CGFloat>(0, proxy.size.width - knobSide);
               const CGFloat knobX = travel * fraction;
               const View track =
                   Capsule().fill(Color::black().opacity(0.1)).frame(std::nullopt, trackThickness);
               const View filled =
                   Capsule().fill(AnyShapeStyle::tint()).frame(knobX + knobSide / 2, trackThickness);
               const View knob = Circle()
                                     .fill(Color::white())
                                     .overlay(Circle().strokeBorder(Color::black().opacity(0.12), 0.5))
                                     .shadow({.radius = 1, .y = 0.5, .color = RGBA{0, 0, 0, 0.3}})
                                     .frame(knobSide, knobSide)
                                     .offset(knobX, 0);
               auto positionValue = [self, travel](CGFloat x) {
                   // The pointer maps to the knob's centre. With width 220, travel is 200, and x =
                   // 110 gives (110 - 10) / 200 = 0.5.
                   return self.valueAt(travel > 0 ? (x - knobSide / 2) / travel : 0);
               };
               return ZStack({.alignment = Alignment::leading()}, {track, filled, knob})
                   .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::leading()})
                   .contentShape(Rectangle())
                   .gesture(DragGesture{.minimumDistance = 0}
                                .onChanged([self, positionValue, isPressed](const DragGesture::Value& v) {
                                    // Only the first change of a press reports that editing began.
                                    if (!isPressed.get()) {
                                        isPressed.set(true);
                                        if (self.onEditingChanged_)
                                            self.onEditingChanged_(true);
                                    }
                                    const double next = positionValue(v.location.x);
                                    // A drag that doesn't change the stepped value writes nothing.
                                    if (next != self.value_.get())
                                        self.value_.set(next);
                                })
                                .onEnded([self, isPressed](const DragGesture::Value&) {
                                    isPressed.set(false);
                                    if (self.onEditingChanged_)
                                        self.onEditingChanged_(false);
                                }))
                   .allowsHitTesting(isEnabled)
                   .opacity(isEnabled ? 1 : disabledOpacity);
           })
        .frame({.minWidth = knobSide * 2,
                .idealWidth = 150,
                .maxWidth = infinity,
                .minHeight = height,
                .maxHeight = height});
}

} // namespace ui
