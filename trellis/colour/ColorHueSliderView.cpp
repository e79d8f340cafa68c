/*
 * Builds the hue strip: a rainbow gradient made once in the constructor, with a white knob drawn
 * over it. body reads the strip width from a GeometryReader. A zero-distance drag clamps the
 * pointer to endInset from each end, stores that as the selection position, and writes position
 * divided by width as the hue under the kit animation. Each position change recomputes the stored
 * knob through knob(), animated, and knobRadii() gives the outer corners facing the nearer end
 * that knob's radius, on flagged edges only. A hue changed from outside moves the position as
 * well, and on appear both the position and the knob start from the current hue.
 */
#include "trellis/colour/ColorHueSliderView.h"

#include "platform/appkit/events/HapticFeedbackManager.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/GeometryReader.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <algorithm>
#include <vector>

namespace {
constexpr ui::RGBA markerShadow{0, 0, 0, 0.33};
constexpr ui::CGFloat knobHeight = 12.5;
constexpr ui::CGFloat squareCorner = 2;
} // namespace

ColorHueSliderView::ColorHueSliderView(ui::Binding<HSBColor> selectedColor, bool roundedTop,
                                       bool roundedBottom)
    : selectedColor_(std::move(selectedColor)), roundedTop_(roundedTop), roundedBottom_(roundedBottom),
      colorSpectrumGradient_(spectrum()) {}

ui::Gradient ColorHueSliderView::spectrum() {
    std::vector<ui::Color> colors;
    colors.reserve(101);
    // Each stop by multiplication, so the last one is exactly 1.
    for (int i = 0; i <= 100; ++i)
        colors.push_back(colorFromHSB({i * 0.01, 1, 1, 1}));
    return ui::Gradient(colors);
}

ColorHueKnob ColorHueSliderView::knob(ui::CGFloat x, ui::CGFloat stripWidth) {
    const ui::CGFloat nearerEnd = std::min(x, stripWidth - x);
    // Within 10 points of the nearer end, the width grows linearly from 5 to 11; for example, a
    // centre 4 points from an end gives 5 + 6 × 0.6 = 8.6.
    const ui::CGFloat width = nearerEnd / 10 > 1 ? 5 : 5 + 6 * (1 - std::max(nearerEnd / 10, ui::CGFloat(0)));
    const ui::CGFloat clampedWidth = std::clamp(width, ui::CGFloat(5), ui::CGFloat(15));
    const ui::CGFloat half = clampedWidth / 2;
    ColorHueKnob k;
    k.width = clampedWidth;
    // The offset is the leading edge of a knob centred on x, pushed in so the whole knob stays on
    // the strip; for example, x = 5.5 on a 200-point strip gives a width of 7.7 and an offset of
    // 5.5 − 3.85 = 1.65.
    k.offset = std::min(std::max(x, half), stripWidth - half) - half;
    // The radius rises from 0 at the end to 15 at 5 points in, then stays at 15; a centre 2 points
    // from an end gives 6.
    k.cornerRadius = nearerEnd / 5 > 1 ? 15 : std::max(nearerEnd / 5, ui::CGFloat(0)) * 15;
    return k;
}

ui::RectangleCornerRadii ColorHueSliderView::knobRadii(const ColorHueKnob& k, ui::CGFloat stripWidth) const {
    // The side is judged by the knob's leading edge against the strip's middle, and the other side
    // keeps the small square corner. An offset exactly at the middle squares both sides.
    const ui::CGFloat leading = k.offset < stripWidth / 2 ? k.cornerRadius : squareCorner;
    const ui::CGFloat trailing = k.offset > stripWidth / 2 ? k.cornerRadius : squareCorner;
    ui::RectangleCornerRadii radii;
    // Each flag decides whether that edge's two corners follow the nearer end or stay square.
    radii.topLeading = roundedTop_ ? leading : squareCorner;
    radii.topTrailing = roundedTop_ ? trailing : squareCorner;
    radii.bottomLeading = roundedBottom_ ? leading : squareCorner;
    radii.bottomTrailing = roundedBottom_ ? trailing : squareCorner;
    return radii;
}

ui::View ColorHueSliderView::body(ui::Context& cx) const {
    const ui::Animation animation = cx.environment(Key_trellisAnimation);
    // This is the knob's centre in points along the strip, kept apart from the hue so knob changes
    // can follow it.
    auto position = cx.state<ui::CGFloat>("selectionPosition", 0);
    // The knob is stored rather than derived on each pass, so its changes can be animated when the
    // position moves.
    auto shape = cx.state<ColorHueKnob>("knob", ColorHueKnob{});
    const ui::Binding<HSBColor> selected = selectedColor_;
    // The view is copied by value so the geometry closure can still use its gradient and knobRadii
    // after body returns.
    const ColorHueSliderView self = *this;

    return ui::GeometryReader([=](const ui::GeometryProxy& proxy) {
               const ui::CGFloat width = proxy.size.width;
               const HSBColor color = selected.get();
               const ColorHueKnob k = shape.get();
               auto reshape = [=](ui::CGFloat x) { shape.set(knob(x, width)); };
               auto drag = [=](const ui::DragGesture::Value& v) {
                   // A zero width would make the fraction divide by zero, so drags are ignored
                   // until the strip has a size.
                   if (width <= 0)
                       return;
                   // This is read before the new position is stored, to tell whether this event
                   // moved the knob.
                   const double oldFraction = position.get() / width;
                   // On a 200-point strip the centre stays within 5.5 to 194.5, so a drag sets
                   // hues from 0.0275 to 0.9725.
                   const ui::CGFloat x = std::min(std::max(v.location.x, endInset), width - endInset);
                   position.set(x);
                   const double fraction = x / width;
                   // Exact comparison holds because a clamped x is exactly one of the two limits
                   // and goes through the same division. Together with the change test, the tap
                   // fires only on first reaching an end, not on every event that stays pinned
                   // there.
                   const bool atEnd = fraction == endInset / width || fraction == (width - endInset) / width;
                   if (fraction != oldFraction && atEnd)
                       appkit::HapticFeedbackManager::defaultPerformer().perform(
                           appkit::HapticFeedbackManager::FeedbackPattern::alignment,
                           appkit::HapticFeedbackManager::PerformanceTime::now);
                   // Only the hue changes; saturation and brightness are read fresh from the
                   // binding and kept.
                   ui::withAnimation(animation, [&] {
                       HSBColor next = selected.get();
                       next.hue = fraction;
                       selected.set(next);
                   });
               };
               return ui::ZStack({.alignment = ui::Alignment::leading()},
                                 {
                                     ui::View(ui::AnyShapeStyle(ui::LinearGradient(
                                         self.colorSpectrumGradient_, ui::UnitPoint::leading(),
                                         ui::UnitPoint::trailing()))),
                                     ui::UnevenRoundedRectangle(self.knobRadii(k, width),
                                                                ui::CornerStyle::continuous)
                                         .fill(ui::Color::white())
                                         .frame(k.width, knobHeight)
                                         .padding(ui::EdgeSet::bottom(), 0.5)
                                         .offset(k.offset, 0)
                                         .shadow({.radius = 3, .color = markerShadow}),
                                 })
                   .gesture(ui::DragGesture{.minimumDistance = 0}.onChanged(drag))
                   .onAppear([=] {
                       // The knob is shaped here directly, without animation, rather than waiting
                       // for the position handler below.
                       position.set(color.hue * width);
                       reshape(color.hue * width);
                   })
                   .onChange<HSBColor>(
                       color, [=](const HSBColor&, const HSBColor& now) { position.set(now.hue * width); })
                   .onChange<ui::CGFloat>(position.get(), [=](const ui::CGFloat&, const ui::CGFloat& now) {
                       ui::withAnimation(animation, [&] { reshape(now); });
                   });
           })
        .frame(std::nullopt, height);
}
