/*
 * Bridges a Layout object into the element tree. LayoutNode builds its children with an
 * environment that carries the layout's stack axis. For sizing and placement it gathers the
 * element's non-empty children as LayoutSubviews and hands them to the layout. The axis-specific
 * environment is cached in the element's data, so repeated builds reuse it while the inherited
 * environment stays identical.
 */
#include "platform/views/Layout.h"

#include "platform/views/ViewHost.h"

namespace ui {

// Sizes the element for the proposal, then offsets the origin by the anchor's fraction of that
// size. For example, anchor (0.5, 0.5) with size 40x20 at position (100, 100) gives origin (80,
// 90), centring the element on the position.
void LayoutSubview::place(Point position, UnitPoint anchor, ProposedSize proposal) const {
    const Size size = element_->sizeThatFits(proposal);
    element_->place(Rect{position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width,
                         size.height});
}

// Children that report isEmpty are left out, so layouts never see or count them; the reserve may
// overshoot by their number.
LayoutSubviews subviewsOf(Element& element) {
    LayoutSubviews subviews;
    subviews.reserve(element.children().size());
    for (const auto& c : element.children())
        if (!c->isEmpty()) subviews.emplace_back(c.get());
    return subviews;
}

namespace {
// Per-element cache for childEnvironmentWithAxis: the inherited environment it was derived from,
// the derived result and the axis it was made for.
struct AxisEnvironment {
    EnvironmentValues input, output;
    std::optional<Axis> axis;
    bool valid = false;
};
} // namespace

// Returns the inherited environment itself when it already carries this axis. Otherwise it reuses
// the cached result only while the input is identical and the axis matches, and rebuilds and
// stores it on any change.
EnvironmentValues childEnvironmentWithAxis(Element& element, std::optional<Axis> axis) {
    const EnvironmentValues& input = element.environment();
    if (input.get(env::stackAxis) == axis) return input;
    auto& cache = element.data<AxisEnvironment>();
    if (cache.valid && cache.input.isIdentical(input) && cache.axis == axis) return cache.output;
    cache = {input, input.with(env::stackAxis, axis), axis, true};
    return cache.output;
}

void LayoutNode::build(Element& element) const {
    element.reconcileChildren(flattenChildren(children_), childEnvironmentWithAxis(element, layout_->stackAxis()));
}

bool LayoutNode::isEquivalent(const ViewNode& previous) const {
    const auto* other = dynamic_cast<const LayoutNode*>(&previous);
    // Equivalent only to another LayoutNode whose layout is the same object or compares equal.
    return other && (other->layout_ == layout_ || layout_->isEqual(*other->layout_));
}

Size LayoutNode::sizeThatFits(Element& element, ProposedSize proposal) const {
    auto subviews = subviewsOf(element);
    return layout_->sizeThatFits(proposal, subviews);
}

// Placement goes through the element's placementProposal for the bounds' size, not through the
// bounds alone.
void LayoutNode::place(Element& element, Rect bounds) const {
    auto subviews = subviewsOf(element);
    layout_->placeSubviews(bounds, proposalForPlacement(element, bounds.size), subviews);
}

ProposedSize proposalForPlacement(const Element& element, Size size) {
    return element.placementProposal(size);
}

View makeLayoutView(std::shared_ptr<const Layout> layout, ViewList children) {
    return View::make<LayoutNode>(std::move(layout), std::move(children));
}

} // namespace ui
