// frame(width:height:alignment:) and frame(min/ideal/max...).
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"

namespace ui {

namespace {

/// Where the child's top leading corner goes in a frame of `size`: the child's `alignment`
/// guides (its text baselines, say) on the frame's own.
Point alignedOrigin(Element& child, ProposedSize proposal, Size size, Alignment alignment) {
    // The child is measured with the same proposal the frame passes it, so the default offsets
    // below use the size it will be placed at.
    const Size childSize = child.sizeThatFits(proposal);
    const auto offset = [&](AlignmentGuide guide, CGFloat length, CGFloat childLength) {
        // When the child sets its own value for the guide, that point is put on the frame's guide.
        // For example, a frame 100 high with vertical center (fraction 0.5) and a child baseline
        // value of 30 gives 50 − 30 = 20.
        if (const auto value = child.explicitAlignment(proposal, guide))
            return length * guide.fraction() - *value;
        // Without such a value, the leftover space is split by the guide's fraction. For example,
        // a frame 100 high and a child 40 high at center gives (100 − 40) × 0.5 = 30, while a
        // fraction of 1 puts the child's bottom on the frame's bottom.
        return (length - childLength) * guide.fraction();
    };
    return {offset(AlignmentGuide::of(alignment.horizontal), size.width, childSize.width),
            offset(AlignmentGuide::of(alignment.vertical), size.height, childSize.height)};
}

void placeAligned(Element& child, ProposedSize proposal, Rect bounds, Alignment alignment) {
    // The origin is worked out relative to the bounds, then shifted by the bounds' minimum corner;
    // the child keeps its measured size, even when that overflows the bounds.
    const Point origin = alignedOrigin(child, proposal, bounds.size, alignment);
    child.place(
        Rect{Point{bounds.minX() + origin.x, bounds.minY() + origin.y}, child.sizeThatFits(proposal)});
}

/// The frame's child's value of `guide`, moved to where a frame of `size` puts the child.
std::optional<CGFloat> alignedExplicitAlignment(Element& frame, ProposedSize proposal, Size size,
                                                Alignment alignment, AlignmentGuide guide) {
    Element* child = frame.child();
    // Returns no value when there is no child or the child sets no value, so the guide's default
    // applies instead.
    if (!child)
        return std::nullopt;
    const auto value = child->explicitAlignment(proposal, guide);
    if (!value)
        return std::nullopt;
    const Point origin = alignedOrigin(*child, proposal, size, alignment);
    // The child's value is moved into the frame's coordinates. For example, a baseline at 30 in a
    // child placed at y = 20 gives 50.
    return *value + (guide.axis == Axis::horizontal ? origin.x : origin.y);
}

/// What both kinds of frame share: the child, proposed its own size, is placed by the frame's
/// alignment, and its alignment guides are passed up from where it lies.
class AligningFrameNode : public ModifierNode {
  public:
    AligningFrameNode(View content, Alignment alignment)
        : ModifierNode(std::move(content)), alignment_(alignment) {}
    bool isLayoutTransparent() const override { return false; }

    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        // The child is placed in the full bounds given to the frame and aligned there, using the
        // proposal derived from the bounds' size.
        placeAligned(*child, childProposal(element.placementProposal(bounds.size)), bounds, alignment_);
    }
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        // The frame's own size for `proposal` fixes where the child lies, and so where its guide
        // appears.
        return alignedExplicitAlignment(element, childProposal(proposal), element.sizeThatFits(proposal),
                                        alignment_, guide);
    }

  protected:
    /// What the frame proposes to its child when it is itself proposed `proposal`.
    virtual ProposedSize childProposal(ProposedSize proposal) const = 0;
    Size childSize(Element& element, ProposedSize proposal) const {
        Element* child = element.child();
        // A frame with no child measures the child as zero size.
        return child ? child->sizeThatFits(childProposal(proposal)) : Size{0, 0};
    }
    Alignment alignment_;
};

class FixedFrameNode final : public AligningFrameNode {
  public:
    FixedFrameNode(View content, std::optional<CGFloat> width, std::optional<CGFloat> height,
                   Alignment alignment)
        : AligningFrameNode(std::move(content), alignment), width_(width), height_(height) {}

    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        // When both lengths are set, the child is not measured at all.
        if (width_ && height_)
            return {*width_, *height_};
        const Size child = childSize(element, proposal);
        // An axis with no set length takes the child's length on that axis.
        return {width_.value_or(child.width), height_.value_or(child.height)};
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const FixedFrameNode*>(&previous);
        return o && o->width_ == width_ && o->height_ == height_ && o->alignment_ == alignment_;
    }
    std::string debugName() const override { return "frame"; }

  private:
    ProposedSize childProposal(ProposedSize proposal) const override {
        // A set length overrides whatever the parent offers. With a width of 50, the child is
        // proposed 50 wide even when the frame is offered 500.
        return {width_ ? width_ : proposal.width, height_ ? height_ : proposal.height};
    }
    std::optional<CGFloat> width_, height_;
};

struct FlexibleAxis {
    std::optional<CGFloat> minimum, ideal, maximum;

    bool operator==(const FlexibleAxis&) const = default;

    /// What the frame proposes to its child on this axis.
    std::optional<CGFloat> childProposal(std::optional<CGFloat> proposed) const {
        // An unspecified proposal falls back to the ideal length; with neither, the child is asked
        // for its own ideal length. For example, a proposal of 500 with a maximum of 300 proposes
        // 300.
        std::optional<CGFloat> p = proposed ? proposed : ideal;
        if (!p)
            return std::nullopt;
        return clamp(*p);
    }
    /// The frame's length on this axis for the child's answer.
    CGFloat length(std::optional<CGFloat> proposed, CGFloat child) const {
        std::optional<CGFloat> p = proposed ? proposed : ideal;
        // With neither a proposal nor an ideal length, the frame hugs the child, clamped to its
        // limits.
        if (!p)
            return clamp(child);
        CGFloat result = child;
        if (maximum)
            result = std::min(*maximum, std::max(result, *p));
        if (minimum)
            result = std::max(*minimum, std::min(result, *p));
        return result;
    }
    // The minimum is applied last, so it wins when it exceeds the maximum.
    CGFloat clamp(CGFloat v) const {
        if (maximum)
            v = std::min(v, *maximum);
        if (minimum)
            v = std::max(v, *minimum);
        return v;
    }
};

class FlexibleFrameNode final : public AligningFrameNode {
  public:
    FlexibleFrameNode(View content, FlexibleAxis horizontal, FlexibleAxis vertical, Alignment alignment)
        : AligningFrameNode(std::move(content), alignment), horizontal_(horizontal), vertical_(vertical) {}

    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        const Size child = childSize(element, proposal);
        return {horizontal_.length(proposal.width, child.width),
                vertical_.length(proposal.height, child.height)};
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const FlexibleFrameNode*>(&previous);
        return o && o->horizontal_ == horizontal_ && o->vertical_ == vertical_ && o->alignment_ == alignment_;
    }
    std::string debugName() const override { return "frame(flexible)"; }

  private:
    ProposedSize childProposal(ProposedSize proposal) const override {
        return {horizontal_.childProposal(proposal.width), vertical_.childProposal(proposal.height)};
    }
    FlexibleAxis horizontal_, vertical_;
};

} // namespace

View ViewModifiers::frame(const FrameOptions& o) const {
    View result = asView();
    const bool fixed = o.width || o.height;
    const bool flexible =
        o.minWidth || o.idealWidth || o.maxWidth || o.minHeight || o.idealHeight || o.maxHeight;
    // Options with no lengths at all still give a fixed frame, which passes the proposal through
    // and takes the child's size.
    if (fixed || !flexible)
        result = View::make<FixedFrameNode>(result, o.width, o.height, o.alignment);
    // When both kinds are asked for, the flexible frame wraps the fixed one, so the fixed lengths
    // are what the flexible frame measures.
    if (flexible)
        result =
            View::make<FlexibleFrameNode>(result, FlexibleAxis{o.minWidth, o.idealWidth, o.maxWidth},
                                          FlexibleAxis{o.minHeight, o.idealHeight, o.maxHeight}, o.alignment);
    return result;
}

View ViewModifiers::frame(std::optional<CGFloat> width, std::optional<CGFloat> height,
                          Alignment alignment) const {
    // This overload always makes a fixed frame, even when both lengths are unset.
    return View::make<FixedFrameNode>(asView(), width, height, alignment);
}

} // namespace ui
