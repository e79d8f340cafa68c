// background and overlay: a decoration sized by the view it decorates, aligned to it, drawn
// behind or in front of it. The decoration never changes the view's size.
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/layout/Stack.h"

namespace ui {

namespace {

class DecorationNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    DecorationNode(View content, View decoration, Alignment alignment, bool inFront)
        : ModifierNode(std::move(content)), decoration_(std::move(decoration)), alignment_(alignment),
          inFront_(inFront) {}

    // Builds exactly two children whose order depends on the side. For an overlay the content is
    // child 0 and the decoration child 1; for a background the order is reversed. The content's
    // traits and explicit id are read, but only the decoration's explicit id is kept. The fixed
    // structural values 1 and 2 keep the two keys distinct even when both views have the same
    // type.
    void build(Element& element) const override {
        // Several decoration views are stacked, as the platform does.
        View decoration =
            decoration_.node().isList() ? ZStack(ZStackOptions{alignment_}, decoration_) : decoration_;
        // content() and decoration() read these same indices, so any change to this order must be
        // made there too.
        std::vector<FlatChild> children(2);
        FlatChild& content = children[inFront_ ? 0 : 1];
        FlatChild& deco = children[inFront_ ? 1 : 0];
        content.view = content_;
        readTraits(content_, content.traits, content.key.explicitId);
        content.key.type = content_.viewType();
        content.key.structural = 1;
        deco.view = decoration;
        TraitValues ignored;
        readTraits(decoration, ignored, deco.key.explicitId);
        deco.key.type = decoration.viewType();
        deco.key.structural = 2;
        element.reconcileChildren(std::move(children), element.environment());
    }
    // The decoration takes no part in sizing, and a missing content child gives a zero size.
    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        Element* c = content(element);
        return c ? c->sizeThatFits(proposal) : Size{0, 0};
    }
    void place(Element& element, Rect bounds) const override {
        Element* c = content(element);
        if (c)
            c->place(bounds);
        Element* d = decoration(element);
        if (!d)
            return;
        // The decoration's guides go on the content's (a text's baseline, say).
        const ProposedSize proposal(bounds.size);
        // The decoration is proposed exactly the bounds, while the content's guides are asked for
        // with the proposal it was placed with, so they match how it was sized.
        const ProposedSize contentProposal = element.placementProposal(bounds.size);
        const Size size = d->sizeThatFits(proposal);
        // When neither side has an explicit guide, the offset is (length − decoration length) ×
        // fraction. For example, a width of 100, a decoration 60 wide and a fraction of 0.5 give
        // 20. When the content has a baseline at 30 and the decoration one at 10, the offset is
        // 20, which lines the baselines up. A side without a guide uses its own length times the
        // fraction.
        const auto offset = [&](AlignmentGuide guide, CGFloat length, CGFloat decorationLength) {
            const auto contentValue = c ? c->explicitAlignment(contentProposal, guide) : std::nullopt;
            const auto decorationValue = d->explicitAlignment(proposal, guide);
            if (!contentValue && !decorationValue)
                return (length - decorationLength) * guide.fraction();
            return contentValue.value_or(length * guide.fraction()) -
                   decorationValue.value_or(decorationLength * guide.fraction());
        };
        d->place(Rect{
            bounds.minX() + offset(AlignmentGuide::of(alignment_.horizontal), bounds.width(), size.width),
            bounds.minY() + offset(AlignmentGuide::of(alignment_.vertical), bounds.height(), size.height),
            size.width, size.height});
    }
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        Element* c = content(element);
        return c ? c->explicitAlignment(proposal, guide) : std::nullopt;
    }
    CGFloat layoutPriority(const Element& element) const override {
        Element* c = content(element);
        return c ? c->layoutPriority() : 0;
    }
    // Only the alignment and the side are compared; the content and decoration views are not.
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const DecorationNode*>(&previous);
        return o && o->alignment_ == alignment_ && o->inFront_ == inFront_;
    }
    std::string debugName() const override { return inFront_ ? "overlay" : "background"; }

  private:
    Element* content(const Element& e) const { return e.child(inFront_ ? 0 : 1); }
    Element* decoration(const Element& e) const { return e.child(inFront_ ? 1 : 0); }

    View decoration_;
    Alignment alignment_;
    bool inFront_;
};

} // namespace

View ViewModifiers::background(const View& view, Alignment alignment) const {
    return View::make<DecorationNode>(asView(), view, alignment, false);
}
// The safe-area edges apply to the decoration alone, which is always centred.
View ViewModifiers::background(const View& view, EdgeSet ignoresSafeAreaEdges) const {
    return View::make<DecorationNode>(asView(), view.ignoresSafeArea(ignoresSafeAreaEdges),
                                      Alignment::center(), false);
}
View ViewModifiers::overlay(const View& view, Alignment alignment) const {
    return View::make<DecorationNode>(asView(), view, alignment, true);
}

} // namespace ui
