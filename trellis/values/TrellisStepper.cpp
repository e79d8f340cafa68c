/*
 * Builds the stepper's view on each pass from its source, options and environment: a stack of
 * zero-length mark slots one indicator spacing apart, shifted by the scroll offset, cut by a range
 * mask and an end fade, with an `InfiniteScrollView` laid over it. Component state holds the value
 * as the scroll sets it (`internalValue`), that value rounded to a step, the offset in points
 * between steps, a page count and the container size. The scroll view is handed bindings to
 * `offset` and `page`; page changes move the rounded value by whole steps, and offset changes
 * recompute the caller's value as the rounded value plus the offset's fraction of a step. A change
 * of the caller's value from outside resets these states, and a change of the rounded value plays
 * feedback and calls back.
 */
#include "trellis/values/TrellisStepper.h"

#include "platform/foundation/UUID.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/layout/GeometryReader.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/InfiniteScrollView.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <algorithm>
#include <cmath>

namespace {

using ui::CGFloat;
using ui::Edge;
using ui::EdgeSet;

/// Beyond this many marks a scale is not drawn mark by mark (a spacing far too small for its size).
constexpr int maxMarkCount = 4001;

bool isHorizontalAxis(TrellisStepperDirection direction) {
    return direction == TrellisStepperDirection::horizontal ||
           direction == TrellisStepperDirection::horizontalAlternate;
}

/// +1 where values grow toward the trailing side or downward on screen, −1 otherwise.
double sigmaOf(TrellisStepperDirection direction) {
    return direction == TrellisStepperDirection::horizontal ||
                   direction == TrellisStepperDirection::verticalAlternate
               ? 1
               : -1;
}

/// The edge on the side where lower values lie.
Edge lowerValuesEdge(TrellisStepperDirection direction) {
    switch (direction) {
    case TrellisStepperDirection::horizontal:
        return Edge::leading;
    case TrellisStepperDirection::horizontalAlternate:
        return Edge::trailing;
    case TrellisStepperDirection::vertical:
        return Edge::bottom;
    case TrellisStepperDirection::verticalAlternate:
        return Edge::top;
    }
    return Edge::leading;
}

EdgeSet edgeSet(Edge edge) {
    return EdgeSet{static_cast<unsigned>(edge)};
}

Edge opposite(Edge edge) {
    switch (edge) {
    case Edge::leading:
        return Edge::trailing;
    case Edge::trailing:
        return Edge::leading;
    case Edge::top:
        return Edge::bottom;
    case Edge::bottom:
        return Edge::top;
    }
    return edge;
}

ui::UnitPoint unitPoint(Edge edge) {
    switch (edge) {
    case Edge::leading:
        return ui::UnitPoint::leading();
    case Edge::trailing:
        return ui::UnitPoint::trailing();
    case Edge::top:
        return ui::UnitPoint::top();
    case Edge::bottom:
        return ui::UnitPoint::bottom();
    }
    return ui::UnitPoint::center();
}

/// The edges of a mark's two paddings (E1 at the full margin, E2 growing away from the middle).
struct MarkPaddings {
    EdgeSet full, growing;
};

// Across the axis: `none` keeps the full margin on both sides with no shortening; `center` keeps
// no fixed margin and shortens both sides alike; `leading` and `trailing` keep the margin on one
// edge, chosen per direction, and shorten from the opposite edge, so marks line up on the fixed
// edge.
MarkPaddings markPaddings(TrellisStepperAlignment alignment, TrellisStepperDirection direction) {
    const bool horizontal = isHorizontalAxis(direction);
    const EdgeSet across = horizontal ? EdgeSet::vertical() : EdgeSet::horizontal();
    // For leading and trailing: the edge that stays at the margin, per direction.
    auto fixedEdge = [&](bool leadingAlignment) {
        Edge e{};
        switch (direction) {
        case TrellisStepperDirection::horizontal:
            e = leadingAlignment ? Edge::bottom : Edge::top;
            break;
        case TrellisStepperDirection::horizontalAlternate:
            e = leadingAlignment ? Edge::top : Edge::bottom;
            break;
        case TrellisStepperDirection::vertical:
            e = leadingAlignment ? Edge::trailing : Edge::leading;
            break;
        case TrellisStepperDirection::verticalAlternate:
            e = leadingAlignment ? Edge::leading : Edge::trailing;
            break;
        }
        return e;
    };
    switch (alignment) {
    case TrellisStepperAlignment::none:
        return {across, EdgeSet::none()};
    case TrellisStepperAlignment::center:
        return {EdgeSet::none(), across};
    case TrellisStepperAlignment::leading:
        return {edgeSet(fixedEdge(true)), edgeSet(opposite(fixedEdge(true)))};
    case TrellisStepperAlignment::trailing:
        return {edgeSet(fixedEdge(false)), edgeSet(opposite(fixedEdge(false)))};
    }
    return {across, EdgeSet::none()};
}

/// The end fade: clear beyond both ends, white through the middle fifth. The stops the scale
/// asks for lie outside 0...1 (clear at −0.2 and 1.2); they are brought to the ends as the
/// colours the line has there, so that every renderer draws the same.
ui::Gradient endFadeGradient() {
    // At 0 the line from clear at −0.2 to white at 0.4 has gone a third of the way, hence opacity
    // 1/3 at each end; at 1 the line from white at 0.6 to clear at 1.2 gives the same.
    const ui::Color edge = ui::Color::white().opacity(1.0 / 3.0);
    return ui::Gradient(std::vector<ui::Gradient::Stop>{
        {edge, 0}, {ui::Color::white(), 0.4}, {ui::Color::white(), 0.6}, {edge, 1}});
}

foundation::UUID freshID() {
    return foundation::UUID();
}

} // namespace

// Takes the whole spacings that fit the extent, drops one when even, keeps at least 3 and adds 4.
// Example: extent 100, spacing 10 gives 10, then 9, then 13 marks; extent 0 or spacing 0 gives 0,
// then −1, then 3, then 7. A ratio that is not finite, is negative or exceeds maxMarkCount also
// yields 7.
template <std::floating_point V> int TrellisStepper<V>::markCount(CGFloat extent, CGFloat spacing) {
    const double ratio = spacing > 0 ? std::floor(extent / spacing) : 0;
    if (!std::isfinite(ratio) || ratio < 0 || ratio > maxMarkCount)
        return 7;
    int n = static_cast<int>(ratio);
    if (n % 2 == 0)
        n -= 1;
    return std::max(n, 3) + 4;
}

// Inside −1…1 the offset in spacings goes through a steep logistic centred on 0.5, mirrored for
// negatives, so small offsets shrink and ones close to a whole spacing are pulled up: settle(0.2)
// ≈ 0.095, settle(0.5) = 0.5, settle(0.8) ≈ 0.905. NaN and anything beyond ±1 come back unchanged.
template <std::floating_point V> double TrellisStepper<V>::settle(double x) {
    if (std::isnan(x) || std::abs(x) > 1)
        return x;
    if (x < 0)
        return -settle(-x);
    return 1 / (1 + std::exp(-7.5 * (x - 0.5)));
}

template <std::floating_point V>
TrellisStepperProminentIndicators<V>
TrellisStepper<V>::prominentValues(std::optional<std::vector<V>> values,
                                   std::function<std::optional<ui::Color>(V)> prominentColor) {
    if (!values)
        return {std::move(prominentColor)};
    // The list is moved into the closure and searched linearly on every call; a value not in it
    // gets no colour, so its mark keeps the tint. A mark's value must compare equal to a listed
    // value, with no tolerance.
    return {[values = std::move(*values),
             prominentColor = std::move(prominentColor)](V v) -> std::optional<ui::Color> {
        if (std::find(values.begin(), values.end(), v) == values.end())
            return std::nullopt;
        return prominentColor(v);
    }};
}

template <std::floating_point V> ui::View TrellisStepper<V>::body(ui::Context& cx) const {
    const ui::Color tintColor = cx.environment(Key_trellisTintColor);
    const TrellisStepperAlignment alignment = cx.environment(Key_trellisStepperAlignment);
    const TrellisStepperDirection direction = cx.environment(Key_trellisStepperDirection);
    const TrellisStepperSource<V> source = source_;
    const TrellisStepperOptions<V>& o = options_;
    const CGFloat s = o.indicatorSpacing;
    const double sigma = sigmaOf(direction);
    const bool horizontal = isHorizontalAxis(direction);
    const V step = source.step();

    // These three states are seeded from the caller's value only when first created; afterwards
    // only the reactions at the end change them.
    auto internalValue = cx.lazyState<V>("internalValue", [&] { return value_.get(); });
    auto roundedValue = cx.lazyState<V>("roundedValue", [&] { return source.round(value_.get()).value; });
    // A fraction of a step; a source without a step stands on its value, at no fraction.
    const auto stepFraction = [source, step](V roundingOffset) {
        return source.hasStep() ? roundingOffset / step : V(0);
    };
    // Example: value 17 on a finite 0…255 step 5 source rounds to 15 with 2 taken off; with
    // spacing 10 and sigma +1 that is 0.4 · 10 = 4 points.
    auto offset = cx.lazyState<CGFloat>(
        "offset", [&] { return CGFloat(sigma * stepFraction(source.round(value_.get()).offset) * s); });
    auto page = cx.state<int>("page", 0);
    auto containerSize = cx.state<ui::Size>("containerSize", ui::Size{});
    auto shouldScrollViewReset = cx.state<bool>("shouldScrollViewReset", true);
    auto scrollViewID = cx.lazyState<foundation::UUID>("scrollViewID", freshID);

    // ---- the scale -------------------------------------------------------------------------------
    const V rounded = roundedValue.get();
    // The size comes from the onSizeChange reaction of an earlier pass; before the first report it
    // is zero, which gives 7 marks.
    const int count = markCount(horizontal ? containerSize.get().width : containerSize.get().height, s);
    // h is the middle slot's index: 13 marks give h = 6.
    const int h = (count - 1) / 2;
    CGFloat raw = offset.get();
    // At the upper bound the drawn offset moves one spacing against sigma, at the lower bound one
    // spacing with it; upper is tested first, so a range whose bounds coincide takes that branch.
    if (source.reachesUpper(rounded, 0))
        raw -= sigma * s;
    else if (source.reachesLower(rounded, 0))
        raw += sigma * s;
    // Only what is drawn is settled: a discrete scale left between marks is shown pulled toward
    // the nearer whole mark, while `offset` itself keeps the raw amount.
    const CGFloat shown = source.isContinuous() ? raw : s * settle(raw / s);

    const MarkPaddings paddings = markPaddings(alignment, direction);
    ui::ViewList slots;
    slots.reserve(count);
    for (int i = 0; i < count; ++i) {
        // With sigma −1 the slots are filled in reverse (k = 2h − i), because the stack always
        // runs leading to trailing or top to bottom while the values must grow the other way.
        const int k = sigma > 0 ? i : 2 * h - i;
        // Slot k shows the value k − h steps from the rounded value, so the middle slot shows it
        // exactly.
        const V v = rounded + V(k - h) * step;
        // p is the slot's distance from the middle in spacings: h − k at rest, slid by the shown
        // offset. nearness = exp(−2p²) is 1 in the middle and about 0.135 one spacing away.
        const double p = (h - k) + sigma * shown / s;
        const double nearness = std::exp(-2 * p * p);
        const ui::Color tint =
            o.prominentIndicators.color ? o.prominentIndicators.color(v).value_or(tintColor) : tintColor;
        // Opacity ((nearness + 1) / 2)² is 1 in the middle, about 0.32 one spacing away and never
        // below 0.25.
        const double opacity = o.hasHierarchy ? std::pow((nearness + 1) / 2, 2) : 1;
        const ui::View mark = ui::RoundedRectangle(1, ui::CornerStyle::continuous)
                                  .fill(tint.opacity(opacity))
                                  .frame(horizontal ? std::optional<CGFloat>(2) : std::nullopt,
                                         horizontal ? std::nullopt : std::optional<CGFloat>(2));
        // Blur grows from 0 toward one spacing with distance, on a Gaussian whose width follows
        // count − 2: with 13 marks a slot 6 spacings out gets about 0.14 of a spacing.
        const double blur = o.hasBlur ? s * (1 - std::exp(-p * p / (2.0 * (count - 2) * (count - 2)))) : 0;
        // Each slot is zero long along the axis, so the stack's spacing alone puts marks s apart.
        // The full padding keeps the margin, the growing padding adds margin · (1 − nearness) so
        // marks shorten away from the middle, and every slot shifts by −shown.
        slots.push_back(ui::View(ui::Color::clear())
                            .overlay(mark)
                            .padding(paddings.full, o.margin)
                            .padding(paddings.growing, o.margin * (1 - nearness))
                            .blur(blur)
                            .frame(horizontal ? std::optional<CGFloat>(0) : std::nullopt,
                                   horizontal ? std::nullopt : std::optional<CGFloat>(0))
                            .offset(horizontal ? -shown : 0, horizontal ? 0 : -shown)
                            .id(i));
    }
    ui::View scale =
        horizontal
            ? ui::View(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = s}, slots))
            : ui::View(ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = s}, slots));

    // ---- masks -----------------------------------------------------------------------------------
    const Edge lowerEdge = lowerValuesEdge(direction);
    // An unbounded source, or a bounded one without a count, keeps a full mask and shows no range
    // ends.
    ui::View rangeMask = ui::Rectangle().fill(ui::Color::white());
    if (const auto n = source.count(); n && source.isFinite()) {
        const double p = *source.progress(rounded);
        // a and b count the slots past the lower and upper bound. Example: 13 marks (h 6) over
        // 0…255 step 5 (count 52) at value 10 give progress 2, a = 4 and b = max(2 − 51 + 6, 0) =
        // 0.
        const double a = std::max(h - p, 0.0), b = std::max(p - (*n - 1) + h, 0.0);
        // Those counts, less 1.5 spacings, become insets from the lower-values edge and its
        // opposite, shifted by the shown offset in opposite senses so that the cut travels with
        // the marks. In the example the lower inset is 2.5·s − σ·shown + 1 and the upper one
        // −1.5·s + σ·shown + 1, which reaches past that side.
        rangeMask = ui::Rectangle()
                        .fill(ui::Color::white())
                        .padding(edgeSet(lowerEdge), (a - 1.5) * s - sigma * shown + 1)
                        .padding(edgeSet(opposite(lowerEdge)), (b - 1.5) * s + sigma * shown + 1);
    }
    // With hasMask off, the plain white rectangle leaves the marks as they are.
    const ui::View endMask =
        o.hasMask ? ui::View(ui::Rectangle().fill(ui::LinearGradient(endFadeGradient(), unitPoint(lowerEdge),
                                                                     unitPoint(opposite(lowerEdge)))))
                  : ui::View(ui::Rectangle().fill(ui::Color::white()));

    // ---- the scroll view -------------------------------------------------------------------------
    const V internal = internalValue.get();
    // When the value reaches the end or start edge for this direction, the scroll view starts one
    // spacing forward or back instead of at the stored offset.
    const CGFloat initialOffset = source.reachesEndEdge(internal, 0, direction)     ? s
                                  : source.reachesStartEdge(internal, 0, direction) ? -s
                                                                                    : offset.get();
    const bool allowsDragging = o.allowsDragging;
    const auto scrollDirection =
        horizontal ? InfiniteScrollViewDirection::horizontal : InfiniteScrollViewDirection::vertical;
    // Wrapping is passed only while the value lies more than a step inside both bounds; an
    // unbounded source always wraps.
    const bool wraps = !source.isNearEdge(internal);
    const std::string identity = scrollViewID.get().uuidString();
    // The reader gives the scroll view its own size. A change of that size stores a fresh UUID,
    // which becomes the scroll view's identity on the next evaluation.
    const ui::View scroller = ui::GeometryReader([=](const ui::GeometryProxy& proxy) {
        const InfiniteScrollView scrollView(
            scrollDirection, allowsDragging, proxy.size, s, !source.isContinuous(), wraps, initialOffset,
            shouldScrollViewReset.binding(), offset.binding(), page.binding());
        return ui::View(ui::Color::clear())
            .overlay(ui::View(scrollView)
                         .id(identity)
                         .template onChange<ui::Size>(proxy.size,
                                                      [scrollViewID](const ui::Size&, const ui::Size&) {
                                                          scrollViewID.set(freshID());
                                                      }));
    });

    // ---- reactions -------------------------------------------------------------------------------
    const ui::Binding<V> value = value_;
    // The value under the middle for the scroll offset `o`: the whole step plus the fraction
    // the scale stands between steps.
    const auto follow = [=](CGFloat scrollOffset) {
        if (!source.hasStep())
            return; // no step to move by: the caller's value stays as it is
        double x = scrollOffset / s;
        const V r = roundedValue.get();
        // When r stands at the start or end edge for this direction, x moves by one spacing,
        // signed by sigma.
        if (source.reachesStartEdge(r, 0, direction))
            x += sigma;
        else if (source.reachesEndEdge(r, 0, direction))
            x -= sigma;
        const V next = source.nextValue(r, direction, std::fmod(V(x) * step, step), true);
        internalValue.set(next);
        // Told at once, so that the caller's value never lags a pass behind and reads as set
        // from outside.
        value.set(next);
    };
    const auto feedback = o.feedback;
    const auto onRoundedValueChange = o.onRoundedValueChange;
    // Along the axis the scale is at least three spacings and takes all the length it is offered;
    // across the axis it is at most maxSize. The recorded size feeds the next pass's markCount,
    // and the range mask applies before the end fade.
    return scale
        .frame({.minWidth = horizontal ? std::optional<CGFloat>(3 * s) : std::nullopt,
                .minHeight = horizontal ? std::nullopt : std::optional<CGFloat>(3 * s)})
        .frame({.maxWidth = horizontal ? ui::infinity : o.maxSize,
                .maxHeight = horizontal ? o.maxSize : ui::infinity})
        .onSizeChange([containerSize](ui::Size size) { containerSize.set(size); })
        .mask(rangeMask)
        .mask(endMask)
        .overlay(scroller)
        .template onChange<V>(rounded,
                              [feedback](const V& oldValue, const V& newValue) {
                                  // Feedback plays only for a real change, and only when a
                                  // feedback function is set and returns a pattern for the new
                                  // value.
                                  if (oldValue == newValue || !feedback)
                                      return;
                                  if (const auto pattern = feedback(newValue))
                                      appkit::HapticFeedbackManager::defaultPerformer().perform(*pattern);
                              })
        .template onChange<int>(page.get(),
                                [=](const int& oldPage, const int& newPage) {
                                    // A page change moves the rounded value by the pages turned,
                                    // in whole steps, clamped; for example page 3 to 5 with step 5
                                    // adds 10 in a horizontal direction.
                                    if (!source.hasStep())
                                        return;
                                    roundedValue.set(source.nextValue(roundedValue.get(), direction,
                                                                      V(newPage - oldPage) * step, true));
                                    // A page may turn with the offset back where it was (a whole page
                                    // in one move): the value follows the page too.
                                    follow(offset.get());
                                })
        .template onChange<CGFloat>(offset.get(),
                                    [=](const CGFloat&, const CGFloat& newOffset) { follow(newOffset); })
        .template onChange<V>(internal, [value](const V&, const V& newValue) { value.set(newValue); })
        .template onChange<V>(value_.get(),
                              [=](const V&, const V& newValue) {
                                  // follow sets internalValue to the same value it writes, so the
                                  // stepper's own writes return here. Any other value is rounded
                                  // again and the offset is reset to its fraction of a step: for
                                  // example, 17 on step 5 gives 15 and an offset of 0.4·s·σ.
                                  if (newValue == internalValue.get())
                                      return;
                                  internalValue.set(newValue);
                                  const auto r = source.round(newValue);
                                  roundedValue.set(r.value);
                                  offset.set(CGFloat(sigma * stepFraction(r.offset) * s));
                              })
        .template onChange<V>(
            rounded,
            [onRoundedValueChange](const V& oldValue, const V& newValue) {
                if (onRoundedValueChange)
                    onRoundedValueChange(oldValue, newValue);
            },
            true);
}

// Only double and float are built, matching the extern declarations in the header.
template class TrellisStepper<double>;
template class TrellisStepper<float>;
