/*
 * Gives list nodes their behaviour when a list is an element's own content. Build flattens the
 * node into child descriptions and reconciles the element's children with them by identity. Layout
 * passes straight through to a lone child, or stacks several children with one shared vertical
 * layout centred horizontally. Also defines the EmptyView, Group and If factories.
 */
#include "platform/views/core/Group.h"

#include "platform/views/core/Element.h"
#include "platform/views/layout/Layout.h"
#include "platform/views/layout/Stack.h"

namespace ui {

namespace {
// One layout shared by every list node: a function-local static built on first use and never
// changed afterwards.
const StackLayout& implicitStack() {
    static const StackLayout layout(Axis::vertical, AlignmentGuide::of(HorizontalAlignment::center),
                                    std::nullopt);
    return layout;
}
} // namespace

void ListNode::build(Element& element) const {
    ChildListBuilder builder;
    flatten(element.nodeRef(), builder);
    element.reconcileChildren(builder.take(), element.environment());
}

Size ListNode::sizeThatFits(Element& element, ProposedSize proposal) const {
    auto subviews = subviewsOf(element);
    // With exactly one child the list is transparent: its size, placement and guides are the
    // child's own, with no stack in between.
    if (subviews.size() == 1)
        return subviews[0].sizeThatFits(proposal);
    return implicitStack().sizeThatFits(proposal, subviews);
}

void ListNode::place(Element& element, Rect bounds) const {
    auto subviews = subviewsOf(element);
    if (subviews.size() == 1)
        return subviews[0].place(bounds);
    // Places with the proposal the element was measured with, so the stack divides the space as it
    // did when sizing.
    implicitStack().placeSubviews(bounds, element.placementProposal(bounds.size), subviews);
    adoptSplicedFrames(element);
}

std::optional<CGFloat> ListNode::explicitAlignment(Element& element, ProposedSize proposal,
                                                   AlignmentGuide guide) const {
    auto subviews = subviewsOf(element);
    if (subviews.size() == 1)
        return subviews[0].explicitAlignment(proposal, guide);
    return implicitStack().explicitAlignment(guide, element.sizeThatFits(proposal), proposal, subviews);
}

void GroupNode::flatten(const ViewNodeRef&, ChildListBuilder& out) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        out.addNested(i, children_[i]);
}

void ConditionalNode::flatten(const ViewNodeRef&, ChildListBuilder& out) const {
    // Index 0 for the true branch and 1 for the false one, so switching branches changes the
    // child's identity and replaces it instead of updating it.
    out.addNested(branch_ ? 0 : 1, content_);
}

View EmptyView() {
    // Every call returns a View holding the same node, created once.
    static const View empty(std::make_shared<const EmptyViewNode>());
    return empty;
}

View Group(ViewList children) {
    return View::make<GroupNode>(std::move(children));
}

View If(bool condition, View then, View otherwise) {
    // Only the chosen branch is stored; the other view is dropped here.
    return View::make<ConditionalNode>(condition, condition ? std::move(then) : std::move(otherwise));
}

} // namespace ui
