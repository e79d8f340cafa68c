// Small layout modifiers: fixedSize, aspectRatio, offset, layoutPriority and the safe area
// modifiers (ignoresSafeArea, safeAreaPadding, safeAreaInset).
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/layout/InsetContent.h"

#include <cmath>

namespace ui {

namespace {

// A size larger than the bounds gives a negative offset, so the child overhangs both sides
// equally: bounds (0, 0, 100, 50) with size 120x40 gives the frame (-10, 5, 120, 40).
Rect centered(Rect bounds, Size size) {
    return {bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height};
}

// Clears the proposal on the chosen axes, so the child answers with its own choice there. The
// modifier reports that answer even when it exceeds the proposal.
class FixedSizeNode final : public ModifierNode {
  public:
    // Every modifier in this file returns false here, so splicedList stops at them and a list
    // behind one of them is not spliced into its container.
    bool isLayoutTransparent() const override { return false; }
    FixedSizeNode(View content, bool horizontal, bool vertical)
        : ModifierNode(std::move(content)), horizontal_(horizontal), vertical_(vertical) {}
    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        Element* child = element.child();
        return child ? child->sizeThatFits(childProposal(proposal)) : Size{0, 0};
    }
    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        // The child is sized with the proposal that gave this element its size, so it answers as
        // it did during sizing; centring lets any overflow from a fixed axis spill evenly past
        // both edges.
        child->place(
            centered(bounds, child->sizeThatFits(childProposal(element.placementProposal(bounds.size)))));
    }
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        Element* child = element.child();
        return child ? child->explicitAlignment(childProposal(proposal), guide) : std::nullopt;
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const FixedSizeNode*>(&previous);
        return o && o->horizontal_ == horizontal_ && o->vertical_ == vertical_;
    }
    std::string debugName() const override { return "fixedSize"; }

  private:
    // Example: with only the horizontal flag set, the proposal (200, 80) becomes (unspecified,
    // 80).
    ProposedSize childProposal(ProposedSize p) const {
        return {horizontal_ ? std::nullopt : p.width, vertical_ ? std::nullopt : p.height};
    }
    bool horizontal_, vertical_;
};

// Sizes its child with a proposal reshaped to a width-to-height ratio, then centres the child's
// answer in its bounds.
class AspectRatioNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    AspectRatioNode(View content, std::optional<CGFloat> ratio, ContentMode mode)
        : ModifierNode(std::move(content)), ratio_(ratio), mode_(mode) {}
    Size sizeThatFits(Element& element, ProposedSize proposal) const override {
        Element* child = element.child();
        return child ? child->sizeThatFits(childProposal(*child, proposal)) : Size{0, 0};
    }
    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        child->place(centered(
            bounds, child->sizeThatFits(childProposal(*child, element.placementProposal(bounds.size)))));
    }
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        Element* child = element.child();
        return child ? child->explicitAlignment(childProposal(*child, proposal), guide) : std::nullopt;
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const AspectRatioNode*>(&previous);
        return o && o->ratio_ == ratio_ && o->mode_ == mode_;
    }
    std::string debugName() const override { return "aspectRatio"; }

  private:
    /// The largest (fit) or smallest (fill) size of the ratio around the proposal.
    ProposedSize childProposal(Element& child, ProposedSize p) const {
        // The child's ideal size is asked for on every call, both for the default ratio and for
        // the case where no length is proposed.
        const Size ideal = child.sizeThatFits(ProposedSize::unspecified());
        // Without a given ratio, the child's ideal width over its height is used, with 1 when that
        // height is zero. A ratio that is zero, negative, NaN or infinite also becomes 1; the
        // negated comparison catches NaN.
        CGFloat r = ratio_.value_or(ideal.height > 0 ? ideal.width / ideal.height : 1);
        if (!(r > 0) || !std::isfinite(r))
            r = 1;
        // An infinite proposed length is treated like an unspecified one.
        auto finite = [](std::optional<CGFloat> v) { return v && std::isfinite(*v) ? v : std::nullopt; };
        const auto w = finite(p.width), h = finite(p.height);
        if (w && h) {
            // Example: with r = 2 and the proposal 300x100, fit takes min(300, 200) = 200 and
            // proposes 200x100, while fill takes max(300, 200) = 300 and proposes 300x150.
            const CGFloat width = mode_ == ContentMode::fit ? std::min(*w, *h * r) : std::max(*w, *h * r);
            return Size{width, width / r};
        }
        // With only one length given, the other follows from the ratio: a width of 90 at r = 3
        // proposes 90x30.
        if (w)
            return Size{*w, *w / r};
        if (h)
            return Size{*h * r, *h};
        // With no usable length, the ideal width is used, else the ideal height times r; when both
        // are zero the child is proposed 0x0.
        const CGFloat width = ideal.width > 0 ? ideal.width : (ideal.height > 0 ? ideal.height * r : 0);
        return Size{width, width / r};
    }
    std::optional<CGFloat> ratio_;
    ContentMode mode_;
};

// Shifts where the child is drawn by a fixed amount and leaves its size alone.
class OffsetNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    OffsetNode(View content, Size offset) : ModifierNode(std::move(content)), offset_(offset) {}
    // The child gets the full bounds moved by the offset, so its size and the container's layout
    // are unchanged by the offset.
    void place(Element& element, Rect bounds) const override {
        if (Element* child = element.child())
            child->place(bounds.offsetBy(offset_.width, offset_.height));
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const OffsetNode*>(&previous);
        return o && o->offset_ == offset_;
    }
    std::string debugName() const override { return "offset"; }

  private:
    Size offset_;
};

// Carries a priority for the containing layout, exposed through the node's layoutPriority.
class LayoutPriorityNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    LayoutPriorityNode(View content, CGFloat priority)
        : ModifierNode(std::move(content)), priority_(priority) {}
    CGFloat layoutPriority(const Element&) const override { return priority_; }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const LayoutPriorityNode*>(&previous);
        return o && o->priority_ == priority_;
    }
    std::string debugName() const override { return "layoutPriority"; }

  private:
    CGFloat priority_;
};

/// Sets one guide of its content; the others pass through.
class AlignmentGuideNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    AlignmentGuideNode(View content, AlignmentGuide guide,
                       std::function<CGFloat(const ViewDimensions&)> compute)
        : ModifierNode(std::move(content)), guide_(guide), compute_(std::move(compute)) {}
    // The modifier answers only for its own guide, and every other guide is passed to the child
    // unchanged.
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        Element* child = element.child();
        if (!child)
            return std::nullopt;
        if (!(guide == guide_))
            return child->explicitAlignment(proposal, guide);
        // The closure receives the child's dimensions at this proposal and at the size the child
        // answers with; through ViewDimensions it can read the child's other guides, for example
        // the centre plus 10.
        return compute_(
            ViewDimensions(*child, proposal.width, proposal.height, child->sizeThatFits(proposal)));
    }
    std::string debugName() const override { return "alignmentGuide"; }

  private:
    AlignmentGuide guide_;
    std::function<CGFloat(const ViewDimensions&)> compute_;
};

/// Extends the view into the safe area on the given edges when it reaches the safe edge.
class IgnoresSafeAreaNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    IgnoresSafeAreaNode(View content, EdgeSet edges) : ModifierNode(std::move(content)), edges_(edges) {}
    // An edge that is in the set and touches the safe area's edge is moved out to the window's
    // edge before the child is proposed the result.
    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        const Rect safe = element.safeRect();
        // Without a host, the window falls back to the bounds, so no edge can move past the
        // element's own bounds.
        const Rect window = element.host() ? element.host()->bounds() : bounds;
        // The half-point tolerance lets an edge count as touching despite rounding: with a safe
        // top of 28 and bounds starting at 28.3, the top moves to the window's top, while bounds
        // starting at 40 stay put.
        constexpr CGFloat touching = 0.5;
        CGFloat x0 = bounds.minX(), y0 = bounds.minY(), x1 = bounds.maxX(), y1 = bounds.maxY();
        // An edge that reaches the safe area's goes to the window's edge, even from beyond it: a
        // view larger than the safe area (a minimum size taller than the area under a title bar)
        // is offered the whole window rather than pushed past its far edge.
        if (edges_.contains(Edge::top) && y0 <= safe.minY() + touching)
            y0 = window.minY();
        if (edges_.contains(Edge::leading) && x0 <= safe.minX() + touching)
            x0 = window.minX();
        if (edges_.contains(Edge::bottom) && y1 >= safe.maxY() - touching)
            y1 = window.maxY();
        if (edges_.contains(Edge::trailing) && x1 >= safe.maxX() - touching)
            x1 = window.maxX();
        // The safe rectangle stays: what lies outside it is still unsafe for the content.
        const Rect expanded{x0, y0, x1 - x0, y1 - y0};
        // The child is proposed the expanded size and placed at its top leading corner, so a child
        // that answers smaller is not centred in the expanded rectangle.
        const Size size = child->sizeThatFits(ProposedSize(expanded.size));
        child->place(Rect{expanded.origin, size});
    }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const IgnoresSafeAreaNode*>(&previous);
        return o && o->edges_ == edges_;
    }
    std::string debugName() const override { return "ignoresSafeArea"; }

  private:
    EdgeSet edges_;
};

/// Padding that counts as safe area: content inside is inset, content that ignores the safe
/// area reaches out over it.
class SafeAreaPaddingNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    SafeAreaPaddingNode(View content, EdgeInsets insets)
        : ModifierNode(std::move(content)), insets_(insets) {}
    // The reported size is the child's answer plus the insets. Example: with insets of 10 on every
    // side and the proposal 100x100, the child is proposed 80x80; if it answers 80x60, the
    // modifier reports 100x80.
    Size sizeThatFits(Element& element, ProposedSize p) const override {
        Element* child = element.child();
        if (!child)
            return {0, 0};
        const Size s = child->sizeThatFits(inset(p));
        return {s.width + insets_.horizontal(), s.height + insets_.vertical()};
    }
    void place(Element& element, Rect bounds) const override {
        Element* child = element.child();
        if (!child)
            return;
        // The inner rectangle's width and height are clamped at zero when the insets exceed the
        // bounds.
        const Rect inner{bounds.minX() + insets_.leading, bounds.minY() + insets_.top,
                         std::max<CGFloat>(0, bounds.width() - insets_.horizontal()),
                         std::max<CGFloat>(0, bounds.height() - insets_.vertical())};
        // The element's safe rectangle narrows to its overlap with the inner rectangle. When the
        // two do not overlap, the inner rectangle is used instead.
        if (auto safe = element.safeRect().intersection(inner))
            element.setSafeRect(*safe);
        else
            element.setSafeRect(inner);
        // The child is proposed the inner size and placed at its top leading corner.
        const Size size = child->sizeThatFits(ProposedSize(inner.size));
        child->place(Rect{inner.origin, size});
    }
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        return insetChildAlignment(element, proposal, guide, insets_);
    }
    std::string debugName() const override { return "safeAreaPadding"; }

  private:
    ProposedSize inset(ProposedSize p) const { return insetProposal(p, insets_); }
    EdgeInsets insets_;
};

/// Content placed along one edge; the view is inset by it (its safe area shrinks accordingly).
class SafeAreaInsetNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    SafeAreaInsetNode(View content, Edge edge, View inset, CGFloat spacing)
        : ModifierNode(std::move(content)), edge_(edge), inset_(std::move(inset)), spacing_(spacing) {}
    // Fixed keys 1 and 2, each paired with its view's type, keep the content at child(0) and the
    // inset view at child(1), which is where sizeThatFits and place look for them.
    void build(Element& element) const override {
        std::vector<FlatChild> children(2);
        children[0].view = content_;
        children[0].key = {1, {}, content_.viewType()};
        children[1].view = inset_;
        children[1].key = {2, {}, inset_.viewType()};
        element.reconcileChildren(std::move(children), element.environment());
    }
    // Only the main content sets the size; the inset view is not added to it and is laid over the
    // content's area.
    Size sizeThatFits(Element& element, ProposedSize p) const override {
        Element* main = element.child(0);
        return main ? main->sizeThatFits(p) : Size{0, 0};
    }
    void place(Element& element, Rect bounds) const override {
        Element* main = element.child(0);
        Element* bar = element.child(1);
        // When either child is missing, nothing is placed.
        if (!main || !bar)
            return;
        const bool vertical = edge_ == Edge::top || edge_ == Edge::bottom;
        // The inset view is proposed the full length of its edge and nothing across it, so it
        // answers with its own thickness.
        const Size barSize = bar->sizeThatFits(vertical ? ProposedSize{bounds.width(), std::nullopt}
                                                        : ProposedSize{std::nullopt, bounds.height()});
        // Example: on the top edge, with a bounds height of 300, a bar 44 high and spacing 8,
        // taken is 52, so the main frame starts 52 down and is 248 high.
        const CGFloat taken = (vertical ? barSize.height : barSize.width) + spacing_;
        Rect barFrame, mainFrame = bounds;
        switch (edge_) {
        case Edge::top:
            barFrame = {bounds.minX(), bounds.minY(), bounds.width(), barSize.height};
            mainFrame = {bounds.minX(), bounds.minY() + taken, bounds.width(),
                         std::max<CGFloat>(0, bounds.height() - taken)};
            break;
        case Edge::bottom:
            barFrame = {bounds.minX(), bounds.maxY() - barSize.height, bounds.width(), barSize.height};
            mainFrame = {bounds.minX(), bounds.minY(), bounds.width(),
                         std::max<CGFloat>(0, bounds.height() - taken)};
            break;
        case Edge::leading:
            barFrame = {bounds.minX(), bounds.minY(), barSize.width, bounds.height()};
            mainFrame = {bounds.minX() + taken, bounds.minY(), std::max<CGFloat>(0, bounds.width() - taken),
                         bounds.height()};
            break;
        case Edge::trailing:
            barFrame = {bounds.maxX() - barSize.width, bounds.minY(), barSize.width, bounds.height()};
            mainFrame = {bounds.minX(), bounds.minY(), std::max<CGFloat>(0, bounds.width() - taken),
                         bounds.height()};
            break;
        }
        bar->place(barFrame);
        // The main content is proposed the remaining frame and placed at that frame's top leading
        // corner.
        const Size mainSize = main->sizeThatFits(ProposedSize(mainFrame.size));
        main->place(Rect{mainFrame.origin, mainSize});
    }
    // The content is laid out again in what the inset leaves; it passes no guide on.
    std::optional<CGFloat> explicitAlignment(Element&, ProposedSize, AlignmentGuide) const override {
        return std::nullopt;
    }
    std::string debugName() const override { return "safeAreaInset"; }

  private:
    Edge edge_;
    View inset_;
    CGFloat spacing_;
};

} // namespace

View ViewModifiers::fixedSize() const {
    return fixedSize(true, true);
}
View ViewModifiers::fixedSize(bool horizontal, bool vertical) const {
    return View::make<FixedSizeNode>(asView(), horizontal, vertical);
}
View ViewModifiers::aspectRatio(std::optional<CGFloat> ratio, ContentMode mode) const {
    return View::make<AspectRatioNode>(asView(), ratio, mode);
}
View ViewModifiers::aspectRatio(Size ratio, ContentMode mode) const {
    // The size is turned into a width-over-height ratio, so 16x9 gives about 1.78. A height of
    // zero or less gives no ratio, which leaves the child's ideal ratio in use.
    return aspectRatio(ratio.height > 0 ? std::optional<CGFloat>(ratio.width / ratio.height) : std::nullopt,
                       mode);
}
// Reads the child's guide at the proposal stored in ViewDimensions, which is the proposal the
// guide closure was called with.
CGFloat ViewDimensions::operator[](HorizontalAlignment guide) const {
    return element_->alignmentGuide({proposedWidth_, proposedHeight_}, AlignmentGuide::of(guide));
}
CGFloat ViewDimensions::operator[](VerticalAlignment guide) const {
    return element_->alignmentGuide({proposedWidth_, proposedHeight_}, AlignmentGuide::of(guide));
}

View ViewModifiers::alignmentGuide(HorizontalAlignment guide,
                                   std::function<CGFloat(const ViewDimensions&)> computeValue) const {
    return View::make<AlignmentGuideNode>(asView(), AlignmentGuide::of(guide), std::move(computeValue));
}
View ViewModifiers::alignmentGuide(VerticalAlignment guide,
                                   std::function<CGFloat(const ViewDimensions&)> computeValue) const {
    return View::make<AlignmentGuideNode>(asView(), AlignmentGuide::of(guide), std::move(computeValue));
}

View ViewModifiers::offset(CGFloat x, CGFloat y) const {
    return View::make<OffsetNode>(asView(), Size{x, y});
}
View ViewModifiers::offset(Size size) const {
    return View::make<OffsetNode>(asView(), size);
}
View ViewModifiers::layoutPriority(CGFloat priority) const {
    return View::make<LayoutPriorityNode>(asView(), priority);
}
View ViewModifiers::ignoresSafeArea(SafeAreaRegions, EdgeSet edges) const {
    return View::make<IgnoresSafeAreaNode>(asView(), edges);
}
View ViewModifiers::ignoresSafeArea(EdgeSet edges) const {
    return View::make<IgnoresSafeAreaNode>(asView(), edges);
}
View ViewModifiers::safeAreaPadding(EdgeInsets insets) const {
    return View::make<SafeAreaPaddingNode>(asView(), insets);
}
View ViewModifiers::safeAreaInset(Edge edge, const View& content, CGFloat spacing) const {
    return View::make<SafeAreaInsetNode>(asView(), edge, content, spacing);
}

} // namespace ui
