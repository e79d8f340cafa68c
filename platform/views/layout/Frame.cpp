// frame(width:height:alignment:) and frame(min/ideal/max...).
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"

namespace ui {

namespace {

Point alignedOrigin(Rect bounds, Size size, Alignment alignment) {
    return {bounds.minX() + (bounds.width() - size.width) * alignmentFraction(alignment.horizontal),
            bounds.minY() + (bounds.height() - size.height) * alignmentFraction(alignment.vertical)};
}

class FixedFrameNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    FixedFrameNode(View content, std::optional<CGFloat> width, std::optional<CGFloat> height,
                   Alignment alignment)
        : ModifierNode(std::move(content)), width_(width), height_(height), alignment_(alignment) {}

    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        if (width_ && height_)
            return {*width_, *height_};
        const Size child = childSize(element, proposal);
        return {width_.value_or(child.width), height_.value_or(child.height)};
    }
    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        const Size size = childSize(element, element.placementProposal(bounds.size));
        child->place(Rect{alignedOrigin(bounds, size, alignment_), size});
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const FixedFrameNode*>(&previous);
        return o && o->width_ == width_ && o->height_ == height_ && o->alignment_ == alignment_;
    }
    std::string debugName() const override { return "frame"; }

  private:
    Size childSize(Element& element, ProposedSize proposal) const {
        Element* child = element.child();
        if (!child)
            return {0, 0};
        return child->sizeThatFits({width_ ? width_ : proposal.width, height_ ? height_ : proposal.height});
    }
    std::optional<CGFloat> width_, height_;
    Alignment alignment_;
};

struct FlexibleAxis {
    std::optional<CGFloat> minimum, ideal, maximum;

    bool operator==(const FlexibleAxis&) const = default;

    /// What the frame proposes to its child on this axis.
    std::optional<CGFloat> childProposal(std::optional<CGFloat> proposed) const {
        std::optional<CGFloat> p = proposed ? proposed : ideal;
        if (!p)
            return std::nullopt;
        return clamp(*p);
    }
    /// The frame's length on this axis for the child's answer.
    CGFloat length(std::optional<CGFloat> proposed, CGFloat child) const {
        std::optional<CGFloat> p = proposed ? proposed : ideal;
        if (!p)
            return clamp(child);
        CGFloat result = child;
        if (maximum)
            result = std::min(*maximum, std::max(result, *p));
        if (minimum)
            result = std::max(*minimum, std::min(result, *p));
        return result;
    }
    CGFloat clamp(CGFloat v) const {
        if (maximum)
            v = std::min(v, *maximum);
        if (minimum)
            v = std::max(v, *minimum);
        return v;
    }
};

class FlexibleFrameNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    FlexibleFrameNode(View content, FlexibleAxis horizontal, FlexibleAxis vertical, Alignment alignment)
        : ModifierNode(std::move(content)), horizontal_(horizontal), vertical_(vertical),
          alignment_(alignment) {}

    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        const Size child = childSize(element, proposal);
        return {horizontal_.length(proposal.width, child.width),
                vertical_.length(proposal.height, child.height)};
    }
    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        const Size size = childSize(element, element.placementProposal(bounds.size));
        child->place(Rect{alignedOrigin(bounds, size, alignment_), size});
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const FlexibleFrameNode*>(&previous);
        return o && o->horizontal_ == horizontal_ && o->vertical_ == vertical_ && o->alignment_ == alignment_;
    }
    std::string debugName() const override { return "frame(flexible)"; }

  private:
    Size childSize(Element& element, ProposedSize proposal) const {
        Element* child = element.child();
        if (!child)
            return {0, 0};
        return child->sizeThatFits(
            {horizontal_.childProposal(proposal.width), vertical_.childProposal(proposal.height)});
    }
    FlexibleAxis horizontal_, vertical_;
    Alignment alignment_;
};

} // namespace

View ViewModifiers::frame(const FrameOptions& o) const {
    View result = asView();
    const bool fixed = o.width || o.height;
    const bool flexible =
        o.minWidth || o.idealWidth || o.maxWidth || o.minHeight || o.idealHeight || o.maxHeight;
    if (fixed || !flexible)
        result = View::make<FixedFrameNode>(result, o.width, o.height, o.alignment);
    if (flexible)
        result =
            View::make<FlexibleFrameNode>(result, FlexibleAxis{o.minWidth, o.idealWidth, o.maxWidth},
                                          FlexibleAxis{o.minHeight, o.idealHeight, o.maxHeight}, o.alignment);
    return result;
}

View ViewModifiers::frame(std::optional<CGFloat> width, std::optional<CGFloat> height,
                          Alignment alignment) const {
    return View::make<FixedFrameNode>(asView(), width, height, alignment);
}

} // namespace ui
