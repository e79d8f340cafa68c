// padding: insets around the content (negative values draw the content outward).
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/layout/InsetContent.h"

namespace ui {

namespace {

class PaddingNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    // Rendered as a layout node of its own rather than passed through, so the insets take part in
    // sizing and placement.
    PaddingNode(View content, EdgeInsets insets) : ModifierNode(std::move(content)), insets_(insets) {}

    // Asks the child about the proposal less the insets, then adds the insets back; with no child
    // the size is just the insets. Each side is floored at 0, so negative insets larger than the
    // content give zero. Example: a 50×20 child with 10 on every edge gives 70×40.
    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        Element* child = element.child();
        const Size size = child ? child->sizeThatFits(inset(proposal)) : Size{0, 0};
        return {std::max<CGFloat>(0, size.width + insets_.horizontal()),
                std::max<CGFloat>(0, size.height + insets_.vertical())};
    }
    // The child is measured again against the element's placement proposal less the insets. It
    // keeps that measured size and is offset only by the leading and top insets, so it is not
    // stretched to fill `bounds`.
    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        const Size size = child->sizeThatFits(inset(element.placementProposal(bounds.size)));
        child->place(
            Rect{bounds.minX() + insets_.leading, bounds.minY() + insets_.top, size.width, size.height});
    }
    // The same insets go to insetChildAlignment, so the child's guides are moved by the padding
    // before they are reported.
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        return insetChildAlignment(element, proposal, guide, insets_);
    }
    // Equivalent only to another PaddingNode with equal insets; any other node type, or different
    // insets, gives false.
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const PaddingNode*>(&previous);
        return o && o->insets_ == insets_;
    }
    std::string debugName() const override { return "padding"; }

  private:
    ProposedSize inset(ProposedSize p) const { return insetProposal(p, insets_); }
    EdgeInsets insets_;
};

} // namespace

View ViewModifiers::padding() const {
    // No length means defaultPadding, applied to all four edges.
    return padding(EdgeSet::all(), std::nullopt);
}
View ViewModifiers::padding(CGFloat length) const {
    return padding(EdgeSet::all(), length);
}
// Each edge in `edges` gets the length and every other edge gets 0. Example: top and bottom with
// no length give defaultPadding above and below, and 0 leading and trailing.
View ViewModifiers::padding(EdgeSet edges, std::optional<CGFloat> length) const {
    const CGFloat l = length.value_or(defaultPadding);
    return padding(EdgeInsets{edges.contains(Edge::top) ? l : 0, edges.contains(Edge::leading) ? l : 0,
                              edges.contains(Edge::bottom) ? l : 0, edges.contains(Edge::trailing) ? l : 0});
}
View ViewModifiers::padding(EdgeInsets insets) const {
    return View::make<PaddingNode>(asView(), insets);
}

} // namespace ui
