#pragma once
// Containers that arrange several children, written as small layout classes: `sizeThatFits`
// answers a proposal from the children's answers, `placeSubviews` gives each child its frame.
//
//     class Column final : public ui::Layout {
//         ui::Size sizeThatFits(ui::ProposedSize p, ui::LayoutSubviews& children) const override;
//         void placeSubviews(ui::Rect bounds, ui::ProposedSize p, ui::LayoutSubviews& children) const
//         override;
//     };
//     ui::View column(ui::ViewList children) { return ui::makeLayoutView(std::make_shared<Column>(),
//     children); }
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

/// A child as its container's layout sees it.
class LayoutSubview {
  public:
    explicit LayoutSubview(Element* element) : element_(element) {}
    Size sizeThatFits(ProposedSize proposal) const { return element_->sizeThatFits(proposal); }
    /// Places the child with the size it answers for `proposal`, its `anchor` at `position`.
    void place(Point position, UnitPoint anchor, ProposedSize proposal) const;
    void place(Rect frame) const { element_->place(frame); }
    /// Where `guide` lies in the child at the size it answers `proposal` with.
    CGFloat alignmentGuide(ProposedSize proposal, AlignmentGuide guide) const {
        return element_->alignmentGuide(proposal, guide);
    }
    std::optional<CGFloat> explicitAlignment(ProposedSize proposal, AlignmentGuide guide) const {
        return element_->explicitAlignment(proposal, guide);
    }
    CGFloat priority() const { return element_->layoutPriority(); }
    bool isSpacer() const { return element_->isSpacer(); }
    Element& element() const { return *element_; }

  private:
    Element* element_;
};
using LayoutSubviews = std::vector<LayoutSubview>;

class Layout {
  public:
    virtual ~Layout() = default;
    virtual Size sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const = 0;
    /// `bounds` in window coordinates; `proposal` is the one the container answered with that size.
    virtual void placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const = 0;
    /// The container's own value of `guide` for `size` (the one it answered `proposal` with),
    /// from the values its children set; none leaves the guide's default.
    virtual std::optional<CGFloat> explicitAlignment(AlignmentGuide guide, Size size, ProposedSize proposal,
                                                     LayoutSubviews& children) const {
        (void)guide, (void)size, (void)proposal, (void)children;
        return std::nullopt;
    }
    /// The stack axis the children see (spacers grow along it); none for other layouts.
    virtual std::optional<Axis> stackAxis() const { return std::nullopt; }
    /// Same parameters: lets an unchanged container keep its cached layout.
    virtual bool isEqual(const Layout&) const { return false; }
    virtual std::string name() const { return "Layout"; }
};

/// A container node: a layout and its children (flattened: groups, ForEach, conditionals).
class LayoutNode : public ViewNode {
  public:
    LayoutNode(std::shared_ptr<const Layout> layout, ViewList children)
        : layout_(std::move(layout)), children_(std::move(children)) {}
    LayoutNode(std::shared_ptr<const Layout> layout, View content)
        : layout_(std::move(layout)), children_{std::move(content)} {}

    std::type_index viewType() const override {
        const Layout& layout = *layout_;
        return typeid(layout);
    }
    std::string debugName() const override { return layout_->name(); }
    void build(Element& element) const override;
    bool isEquivalent(const ViewNode& previous) const override;
    Size sizeThatFits(Element& element, ProposedSize proposal) const override;
    void place(Element& element, Rect bounds) const override;
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override;
    const Layout& layout() const { return *layout_; }

  private:
    std::shared_ptr<const Layout> layout_;
    ViewList children_;
};

/// A container's value of `guide` from the values its children set, each already in the
/// container's coordinates: the guides at the start (top, leading, first baseline) take the
/// first of them, those at the end (bottom, trailing, last baseline) the last, the centres the
/// middle of the two. None when no child sets one.
std::optional<CGFloat> combineExplicitAlignments(AlignmentGuide guide,
                                                 const std::vector<std::optional<CGFloat>>& values);

/// The positions along one axis that line up the children's guides, with the length of their
/// union: child i is `lengths[i]` long, sets the guide at `explicitGuides[i]` or else has it at
/// `fraction` of its length. The child whose guide lies furthest in sits at zero.
struct AlignedRun {
    std::vector<CGFloat> positions;
    CGFloat length = 0;
};
AlignedRun alignGuides(const std::vector<std::optional<CGFloat>>& explicitGuides,
                       const std::vector<CGFloat>& lengths, CGFloat fraction);

View makeLayoutView(std::shared_ptr<const Layout> layout, ViewList children);

/// The subviews of an element, for a layout: its children, leaving out those that show nothing
/// and splicing in the views of a list behind layout-transparent modifiers and composites.
LayoutSubviews subviewsOf(Element& element);
/// After placing the subviews: the elements that were looked through take the union of the
/// frames of the views they hold.
void adoptSplicedFrames(Element& element);
/// The proposal that gave `element` its current size (for placement), or the size itself.
ProposedSize proposalForPlacement(const Element& element, Size size);
/// Environment with the stack axis the children of a container see, reused while unchanged.
EnvironmentValues childEnvironmentWithAxis(Element& element, std::optional<Axis> axis);

} // namespace ui
