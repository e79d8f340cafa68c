#pragma once
// Leaf views that measure and draw themselves (text, images, shapes, colours, spacers). See the
// example in View.h.
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"

namespace ui {

/// What a leaf may read while it measures itself.
class LeafContext {
  public:
    explicit LeafContext(const Element& element) : element_(element) {}
    const EnvironmentValues& environment() const { return element_.environment(); }
    CGFloat displayScale() const { return element_.environment()[env::displayScale]; }
    const Element& element() const { return element_; }

  private:
    const Element& element_;
};

class Primitive : public ViewNode {
  public:
    using ViewNode::draw;
    using ViewNode::sizeThatFits;

    /// The size for a proposal; the engine caches answers per proposal.
    virtual Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const = 0;
    /// Draws into `frame` (window coordinates); `dc.environment()` has the styles.
    virtual void draw(DrawContext& dc, Rect frame) const {
        (void)dc;
        (void)frame;
    }
    // Implement `isEquivalent` (same look and size as the previous node): an unchanged leaf is
    // then neither measured again nor cross-faded in an animation.

    /// Draws the change from `from`, the leaf shown before an animated update, to this one at
    /// `progress` (0 to 1) under the environment's content transition, in place of the
    /// cross-fade; false lets the cross-fade draw it. Text rolls its digits here.
    virtual bool drawChange(DrawContext& dc, Rect frame, const Primitive& from, double progress,
                            bool countsDown) const {
        (void)dc, (void)frame, (void)from, (void)progress, (void)countsDown;
        return false;
    }

    /// Called at every build before the cross-fade decision: a leaf with animatable data (a
    /// stroke's line width) sets the targets it keeps in `element` here, so that a change made
    /// in an animated update interpolates instead of cross-fading.
    virtual void buildAnimatableData(Element& element) const { (void)element; }

    /// Whether a pointer at `point` (window coordinates) hits the leaf.
    virtual bool hitTest(Point point, Rect frame) const { return frame.contains(point); }

    Size sizeThatFits(Element& element, ProposedSize proposal) const final {
        return sizeThatFits(proposal, LeafContext(element));
    }
    void place(Element&, Rect) const final {}
    /// A leaf that changes in an animated update cross-fades from its old look to the new one
    /// (colours, styles, symbols), while its frame animates.
    void build(Element& element) const final;
    void draw(const Element& element, DrawContext& dc) const final;
    bool hitTestSelf(const Element& element, Point point) const final {
        return hitTest(point, element.frame());
    }
};

} // namespace ui
