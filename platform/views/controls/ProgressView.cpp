/*
 * ProgressView::make chooses between two views using fractionCompleted. A fraction gives the
 * determinate bar: a faint capsule track with a BarFillNode overlay that paints the tint capsule
 * over the part done, marked for platform backing. No fraction gives a SpinnerNode, which takes
 * its side from the control size. Each draw paints eight rotated spokes, brightest at the spoke
 * leadingSpoke picks from the animation clock, and asks the host for another frame so the spinner
 * keeps turning.
 */
#include "platform/views/controls/ProgressView.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/core/PlatformBacking.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"

#include <cmath>
#include <numbers>

namespace ui {
namespace {

constexpr CGFloat barHeight = 6;
constexpr CGFloat barIdealWidth = 160;
constexpr double dimmestSpoke = 0.2;

// The part of the bar done, drawn in proportion to the track it lies over.
class BarFillNode final : public Primitive {
  public:
    explicit BarFillNode(double fraction) : fraction_(fraction) {}
    // Takes the whole proposed size, so the overlay covers the track.
    Size sizeThatFits(ProposedSize proposal, const LeafContext&) const override {
        return proposal.replacingUnspecified();
    }
    void draw(DrawContext& dc, Rect frame) const override {
        // Nothing done draws nothing rather than a zero-width capsule.
        if (fraction_ <= 0)
            return;
        // On a 160-point track, 0.25 fills the leading 40 points.
        const Rect done{frame.minX(), frame.minY(), frame.width() * fraction_, frame.height()};
        dc.add(
            dl::FillPath{Path::capsule(done), resolvePaint(AnyShapeStyle::tint(), frame, dc.environment())});
    }
    bool hitTest(Point, Rect) const override { return false; }
    // A changed fraction is not equivalent, so the fill redraws.
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* other = dynamic_cast<const BarFillNode*>(&previous);
        return other && other->fraction_ == fraction_;
    }
    std::string debugName() const override { return "ProgressBarFill"; }

  private:
    double fraction_;
};

// The determinate bar: a track, and the tint over the part done.
View progressBar(double fraction) {
    // Ideal width 160, stretchable to any width, always 6 points high.
    return Capsule()
        .fill(Color::black().opacity(0.1))
        .overlay(View::make<BarFillNode>(fraction))
        .frame({.idealWidth = barIdealWidth, .maxWidth = infinity})
        .frame(std::nullopt, barHeight);
}

} // namespace

std::optional<double> ProgressView::fractionCompleted() const {
    if (!value_)
        return std::nullopt;
    // A zero, negative or NaN total reads as nothing done.
    if (!(total_ > 0))
        return 0.0;
    const double f = *value_ / total_;
    // Value 3 of total 2 gives 1.5, clamped to 1; value -1 gives 0.
    return f > 0 ? std::min(f, 1.0) : 0.0; // NaN reads as nothing done
}

View ProgressView::make(const ViewModifiers& self) {
    const auto& p = static_cast<const ProgressView&>(self);
    if (const auto fraction = p.fractionCompleted())
        return platformBacked(progressBar(*fraction), "NSProgressIndicator");
    return View::make<SpinnerNode>();
}

CGFloat spinnerSide(ControlSize size) {
    // Regular and large share 32, the same as the fallback for a value outside the enum.
    switch (size) {
    case ControlSize::mini:
        return 10;
    case ControlSize::small:
        return 16;
    case ControlSize::regular:
        return 32;
    case ControlSize::large:
        return 32;
    case ControlSize::extraLarge:
        return 40;
    }
    return 32;
}

Size SpinnerNode::sizeThatFits(ProposedSize, const LeafContext& context) const {
    const CGFloat side = spinnerSide(context.environment()[env::controlSize]);
    return {side, side};
}

int SpinnerNode::leadingSpoke(double time) {
    const double turns = time / period;
    // At time 1.0 with period 0.8, turns is 1.25, whose fractional part 0.25 times 8 spokes gives
    // spoke 2.
    return static_cast<int>(std::floor((turns - std::floor(turns)) * spokes)) % spokes;
}

void SpinnerNode::draw(DrawContext& dc, Rect frame) const {
    const double now = animationNow();
    const CGFloat side = std::min(frame.width(), frame.height());
    // For a 32-point spinner each spoke is about 8.96 long and 2.88 wide; the width never drops
    // below 1.
    const CGFloat spokeLength = side * 0.28, spokeWidth = std::max<CGFloat>(1, side * 0.09);
    const Point centre{frame.midX(), frame.midY()};
    const int lead = leadingSpoke(now);
    for (int i = 0; i < spokes; ++i) {
        // Spokes behind the leading one fade, like a trail.
        const int behind = (lead - i + spokes) % spokes;
        // The leading spoke has opacity 1; the one seven steps behind has 1 - 0.8 * 7 / 7 = 0.2.
        const double opacity = 1 - (1 - dimmestSpoke) * behind / (spokes - 1);
        // The angles are offset by a quarter turn, so spoke 0 sits on the vertical axis.
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        // Before rotation the spoke lies along the x axis, from the spinner's edge inward, centred
        // on y = 0.
        const Rect spoke{side / 2 - spokeLength, -spokeWidth / 2, spokeLength, spokeWidth};
        const AffineTransform place =
            AffineTransform::translation(centre.x, centre.y)
                .concat({std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0});
        dc.add(
            dl::FillPath{Path::capsule(spoke).transformed(place),
                         resolvePaint(AnyShapeStyle::secondary().opacity(opacity), frame, dc.environment())});
    }
    // Keep the frame clock running while the spinner is drawn.
    if (ViewHost* host = dc.element().host())
        host->animationStarted(now + period / spokes);
}

} // namespace ui
