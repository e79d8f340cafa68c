/*
 * Implements the container side of layout: LayoutNode hands sizing, placement and alignment
 * queries to its Layout object, along with the subviews that subviewsOf collects. Collection drops
 * children that show nothing. When a child is a chain of single-child, layout-transparent elements
 * ending in a list with two or more shown views, collection splices that list's views in directly.
 * After placement, adoptSplicedFrames gives each element of such a chain the union of its views'
 * frames. The file also holds the cached child environment that carries the stack axis, and the
 * helpers layouts use to combine and line up alignment guides.
 */
#include "platform/views/layout/Layout.h"

#include "platform/views/core/ViewHost.h"

#include <algorithm>

namespace ui {

// The anchor is a unit point within the child's answered size. With anchor (0.5, 0.5), a 40x20
// answer and position (100, 100), the frame starts at (80, 90), so the child is centred on the
// point.
void LayoutSubview::place(Point position, UnitPoint anchor, ProposedSize proposal) const {
    const Size size = element_->sizeThatFits(proposal);
    element_->place(Rect{position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width,
                         size.height});
}

namespace {

/// The list of several views a container looks through `child` to (through layout-transparent
/// modifiers and composites), or null.
Element* splicedList(Element* child) {
    // The walk goes down only through layout-transparent elements with exactly one child, and
    // stops at the first list. A list with fewer than two shown children is not spliced: with
    // three children of which two are empty, shown is 1, so the child stays a single subview.
    for (Element* e = child; e;) {
        if (e->node().isList()) {
            std::size_t shown = 0;
            for (const auto& c : e->children())
                if (!c->isEmpty())
                    ++shown;
            return shown >= 2 ? e : nullptr;
        }
        if (e->children().size() != 1 || !e->node().isLayoutTransparent())
            return nullptr;
        e = e->child();
    }
    return nullptr;
}

// The function recurses, so a list child that itself leads to a spliced list is flattened into the
// same output, in order.
void appendSubviews(Element& container, Element* child, LayoutSubviews& out) {
    if (child->isEmpty())
        return;
    Element* list = splicedList(child);
    if (!list) {
        out.emplace_back(child);
        return;
    }
    // The elements looked through are not placed; they share the container's safe area.
    for (Element* e = child; e; e = e == list ? nullptr : e->child())
        e->setSafeRect(container.safeRect());
    // Each list child goes through the same checks, so empty ones are dropped here too.
    for (const auto& c : list->children())
        appendSubviews(container, c.get(), out);
}

/// Gives the elements looked through the union of the frames of what they hold.
void adoptFrame(Element* child) {
    // This is the same chain test as in subviewsOf, so only elements that were spliced past take a
    // frame here; the others keep the frame their own placement gave them.
    Element* list = splicedList(child);
    if (!list)
        return;
    std::optional<Rect> united;
    for (const auto& c : list->children()) {
        if (c->isEmpty())
            continue;
        // Nested spliced chains adopt their frames first, so the union below sees their adopted
        // frames rather than stale ones.
        adoptFrame(c.get());
        united = united ? united->unionWith(c->frame()) : c->frame();
    }
    // When every list child is empty there is no frame to adopt, and the chain keeps its previous
    // frames.
    if (!united)
        return;
    for (Element* e = child; e; e = e == list ? nullptr : e->child())
        e->adoptFrame(*united);
}

} // namespace

// The reserve is only a hint; splicing can yield more or fewer subviews than there are direct
// children.
LayoutSubviews subviewsOf(Element& element) {
    LayoutSubviews subviews;
    subviews.reserve(element.children().size());
    for (const auto& c : element.children())
        appendSubviews(element, c.get(), subviews);
    return subviews;
}

void adoptSplicedFrames(Element& element) {
    for (const auto& c : element.children())
        adoptFrame(c.get());
}

namespace {
// Holds one entry: the last input environment, the axis it was asked for and the derived
// environment.
struct AxisEnvironment {
    EnvironmentValues input, output;
    std::optional<Axis> axis;
    bool valid = false;
};
} // namespace

EnvironmentValues childEnvironmentWithAxis(Element& element, std::optional<Axis> axis) {
    const EnvironmentValues& input = element.environment();
    // An environment that already carries the axis is returned as it is and touches no cache.
    if (input.get(env::stackAxis) == axis)
        return input;
    auto& cache = element.data<AxisEnvironment>();
    // The derived environment is reused only while the input passes isIdentical and the axis
    // matches; any other call overwrites the single entry.
    if (cache.valid && cache.input.isIdentical(input) && cache.axis == axis)
        return cache.output;
    cache = {input, input.with(env::stackAxis, axis), axis, true};
    return cache.output;
}

void LayoutNode::build(Element& element) const {
    element.reconcileChildren(flattenChildren(children_),
                              childEnvironmentWithAxis(element, layout_->stackAxis()));
}

// The nodes are equivalent when the previous one is a LayoutNode that shares this layout object,
// or whose layout isEqual accepts. The base isEqual returns false, so two distinct layout objects
// whose class does not override it never count as equivalent.
bool LayoutNode::isEquivalent(const ViewNode& previous) const {
    const auto* other = dynamic_cast<const LayoutNode*>(&previous);
    return other && (other->layout_ == layout_ || layout_->isEqual(*other->layout_));
}

Size LayoutNode::sizeThatFits(Element& element, ProposedSize proposal) const {
    auto subviews = subviewsOf(element);
    return layout_->sizeThatFits(proposal, subviews);
}

// adoptSplicedFrames reads the frames that placeSubviews just set, so it must come second.
void LayoutNode::place(Element& element, Rect bounds) const {
    auto subviews = subviewsOf(element);
    layout_->placeSubviews(bounds, proposalForPlacement(element, bounds.size), subviews);
    adoptSplicedFrames(element);
}

std::optional<CGFloat> LayoutNode::explicitAlignment(Element& element, ProposedSize proposal,
                                                     AlignmentGuide guide) const {
    auto subviews = subviewsOf(element);
    return layout_->explicitAlignment(guide, element.sizeThatFits(proposal), proposal, subviews);
}

// Example: values [none, 10, 4] give first 4 and last 10. A leading guide takes 4, a guide at
// fraction 0.5 takes 7, and any other guide takes 10.
std::optional<CGFloat> combineExplicitAlignments(AlignmentGuide guide,
                                                 const std::vector<std::optional<CGFloat>>& values) {
    std::optional<CGFloat> first, last;
    for (const auto& v : values) {
        if (!v)
            continue;
        first = first ? std::min(*first, *v) : *v;
        last = last ? std::max(*last, *v) : *v;
    }
    if (!first)
        return std::nullopt;
    const CGFloat fraction = guide.fraction();
    // The start is decided by the guide's identity, the first text baseline counting as a start.
    // The middle is decided only by an exact fraction of 0.5, and everything else takes the last
    // value.
    const bool atStart = guide.axis == Axis::vertical
                             ? guide.vertical == VerticalAlignment::firstTextBaseline ||
                                   guide.vertical == VerticalAlignment::top
                             : guide.horizontal == HorizontalAlignment::leading;
    if (atStart)
        return first;
    if (fraction == 0.5)
        return (*first + *last) / 2;
    return last;
}

AlignedRun alignGuides(const std::vector<std::optional<CGFloat>>& explicitGuides,
                       const std::vector<CGFloat>& lengths, CGFloat fraction) {
    AlignedRun run;
    if (lengths.empty())
        return run;
    run.positions.reserve(lengths.size());
    const bool anyExplicit = std::any_of(explicitGuides.begin(), explicitGuides.end(),
                                         [](const auto& g) { return g.has_value(); });
    // Example: lengths [10, 30] at fraction 0.5 give a run of length 30 with positions 10 and 0.
    if (!anyExplicit) {
        // Every guide at the same fraction: the children line up in a box as long as the longest.
        run.length = *std::max_element(lengths.begin(), lengths.end());
        for (const CGFloat length : lengths)
            run.positions.push_back((run.length - length) * fraction);
        return run;
    }
    std::vector<CGFloat> guides;
    guides.reserve(lengths.size());
    // explicitGuides is indexed once per length, so it must have at least as many entries as
    // lengths.
    for (std::size_t i = 0; i < lengths.size(); ++i)
        guides.push_back(explicitGuides[i].value_or(lengths[i] * fraction));
    // Example: lengths [10, 30], where child 0 sets its guide at 8 and child 1 defaults to 15. The
    // line is 15, so the positions are 7 and 0. The reach below the line is max(2, 15) = 15, which
    // gives length 30.
    const CGFloat line = *std::max_element(guides.begin(), guides.end());
    CGFloat below = -infinity;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        run.positions.push_back(line - guides[i]);
        below = std::max(below, lengths[i] - guides[i]);
    }
    // The clamp keeps the length at zero or more.
    run.length = std::max<CGFloat>(0, line + below);
    return run;
}

ProposedSize proposalForPlacement(const Element& element, Size size) {
    return element.placementProposal(size);
}

View makeLayoutView(std::shared_ptr<const Layout> layout, ViewList children) {
    return View::make<LayoutNode>(std::move(layout), std::move(children));
}

} // namespace ui
