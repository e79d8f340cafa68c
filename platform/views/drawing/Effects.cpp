// Visual effects as structural nodes: opacity, hiding, clips, masks, content shapes, shadows,
// blurs, blend modes, scale and rotation, compositing groups, and switching hit-testing off;
// and the z-index trait, which the element tree reads to order siblings. Each wraps its
// content's drawing in a push/pop pair of the display list.
#include "platform/views/animation/Animation.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/Shape.h"

#include <cmath>

namespace ui {

namespace {

// Wraps the children's drawing in `push` and a matching `Pop`, which keeps every push balanced.
void drawInside(const Element& element, DrawContext& dc, dl::Command push) {
    dc.add(std::move(push));
    element.drawChildren(dc);
    dc.add(dl::Pop{});
}

class OpacityNode final : public ModifierNode {
  public:
    // Clamped at construction; for example, 1.7 is stored as 1 and -0.3 as 0.
    OpacityNode(View content, double opacity)
        : ModifierNode(std::move(content)), opacity_(std::clamp(opacity, 0.0, 1.0)) {}
    void build(Element& element) const override {
        const auto animation = animationFor(element);
        const double now = animationNow();
        // Retargets an animated value kept in the element's data, so an animation continues from
        // the currently presented opacity.
        element.data<AnimatedValue<double>>().setTarget(opacity_, animation, now);
        if (animation && element.host())
            element.host()->animationStarted(now + animation->duration());
        ModifierNode::build(element);
    }
    void draw(const Element& element, DrawContext& dc) const override {
        const auto* animated = element.findData<AnimatedValue<double>>();
        // Uses the presented animated value when one exists and clamps it again, since only
        // `opacity_` was clamped at construction.
        const double opacity =
            std::clamp(animated ? animated->presented(animationNow()) : opacity_, 0.0, 1.0);
        // Full opacity draws without a layer, zero draws nothing, and anything in between is
        // composited as one layer, so overlapping children do not show through each other.
        if (opacity >= 1)
            return element.drawChildren(dc);
        if (opacity <= 0)
            return;
        drawInside(element, dc, dl::PushLayer{.opacity = opacity});
    }
    // Fully transparent views take no pointer events, as on the platform.
    bool hitTestsChildren(const Element&, Point) const override { return opacity_ > 0; }
    bool isEquivalent(const ViewNode& previous) const override {
        // Matches by type only, so a change of opacity value alone does not make the nodes
        // non-equivalent.
        return dynamic_cast<const OpacityNode*>(&previous);
    }
    std::string debugName() const override { return "opacity(" + std::to_string(opacity_) + ")"; }
    double opacity() const { return opacity_; }

  private:
    double opacity_;
};

class HiddenNode final : public ModifierNode {
  public:
    using ModifierNode::ModifierNode;
    // Draws nothing and blocks hit testing of its children.
    void draw(const Element&, DrawContext&) const override {}
    bool hitTestsChildren(const Element&, Point) const override { return false; }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const HiddenNode*>(&previous);
    }
    std::string debugName() const override { return "hidden"; }
};

class ClipNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    ClipNode(View content, std::optional<AnyShape> shape)
        : ModifierNode(std::move(content)), shape_(std::move(shape)) {}
    void draw(const Element& element, DrawContext& dc) const override {
        // Narrows the visible rectangle to the frame for the children; when the two do not
        // overlap, it becomes an empty rectangle at the frame's origin.
        const Rect frame = element.presentedFrame();
        const Rect savedVisible = dc.visibleRect;
        if (auto visible = dc.visibleRect.intersection(frame))
            dc.visibleRect = *visible;
        else
            dc.visibleRect = Rect{frame.origin, Size{0, 0}};
        // Drawing clips to the presented frame, while hit testing below uses the laid-out frame.
        drawInside(element, dc, dl::PushClip{path(frame)});
        // Restores the caller's visible rectangle so that later siblings are not narrowed.
        dc.visibleRect = savedVisible;
    }
    bool clipsChildren() const override { return true; }
    bool hitTestsChildren(const Element& element, Point p) const override {
        // Points outside the shape, or outside the frame when there is no shape, skip the
        // children.
        return shape_ ? shape_->path(element.frame()).contains(p) : element.frame().contains(p);
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const ClipNode*>(&previous);
    }
    std::string debugName() const override {
        return shape_ ? "clipShape(" + shape_->name() + ")" : "clipped";
    }

  private:
    Path path(Rect frame) const { return shape_ ? shape_->path(frame) : Path::rect(frame); }
    std::optional<AnyShape> shape_;
};

class ContentShapeNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    ContentShapeNode(View content, AnyShape shape)
        : ModifierNode(std::move(content)), shape_(std::move(shape)) {}
    bool hitTestSelf(const Element& element, Point p) const override {
        return shape_.path(element.frame()).contains(p);
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const ContentShapeNode*>(&previous);
    }
    std::string debugName() const override { return "contentShape(" + shape_.name() + ")"; }

  private:
    AnyShape shape_;
};

/// The content drawn through the alpha of a mask view laid out over it.
class MaskNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    MaskNode(View content, View mask, Alignment alignment)
        : ModifierNode(std::move(content)), mask_(std::move(mask)), alignment_(alignment) {}
    void build(Element& element) const override {
        // Two children with structural keys 1 (content) and 2 (mask); the content also keeps the
        // traits and explicit id read from `content_`.
        std::vector<FlatChild> children(2);
        children[0].view = content_;
        readTraits(content_, children[0].traits, children[0].key.explicitId);
        children[0].key.type = content_.viewType();
        children[0].key.structural = 1;
        // The mask only shapes the drawing: it never takes the pointer from the content.
        const View mask = mask_.allowsHitTesting(false);
        children[1].view = mask;
        children[1].key = {2, {}, mask.viewType()};
        element.reconcileChildren(std::move(children), element.environment());
    }
    Size sizeThatFits(Element& element, ProposedSize p) const override {
        // Sizing and alignment come from the content alone; the mask does not affect layout.
        Element* c = element.child(0);
        return c ? c->sizeThatFits(p) : Size{0, 0};
    }
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override {
        Element* c = element.child(0);
        return c ? c->explicitAlignment(proposal, guide) : std::nullopt;
    }
    void place(Element& element, Rect bounds) const override {
        if (Element* c = element.child(0))
            c->place(bounds);
        if (Element* m = element.child(1)) {
            // The mask is proposed the content's size and then aligned within it. For example,
            // with bounds 100 wide, a mask 40 wide and a fraction of 0.5, it is placed at `minX +
            // 30`.
            const Size size = m->sizeThatFits(ProposedSize(bounds.size));
            m->place(
                Rect{bounds.minX() + (bounds.width() - size.width) * alignmentFraction(alignment_.horizontal),
                     bounds.minY() + (bounds.height() - size.height) * alignmentFraction(alignment_.vertical),
                     size.width, size.height});
        }
    }
    void draw(const Element& element, DrawContext& dc) const override {
        Element* content = element.child(0);
        Element* mask = element.child(1);
        if (!content)
            return;
        if (!mask)
            return content->draw(dc);
        // The mask is drawn into its own list through a fresh `DrawContext`, and that list becomes
        // the alpha source of the `PushMask`.
        auto list = std::make_shared<DisplayList>();
        DrawContext maskContext(*list);
        mask->draw(maskContext);
        dc.add(dl::PushMask{list});
        content->draw(dc);
        dc.add(dl::Pop{});
    }
    bool hitTestsChildren(const Element&, Point) const override { return true; }
    // Only the children can be hit, never the mask element itself.
    bool hitTestSelf(const Element&, Point) const override { return false; }
    std::string debugName() const override { return "mask"; }

  private:
    View mask_;
    Alignment alignment_;
};

class LayerNode final : public ModifierNode {
  public:
    LayerNode(View content, dl::PushLayer layer, std::string name)
        : ModifierNode(std::move(content)), layer_(layer), name_(std::move(name)) {}
    // Always pushes a layer, even the default one used by `compositingGroup`.
    void draw(const Element& element, DrawContext& dc) const override { drawInside(element, dc, layer_); }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const LayerNode*>(&previous);
    }
    std::string debugName() const override { return name_; }

  private:
    dl::PushLayer layer_;
    std::string name_;
};

/// Scale and rotation about an anchor of the frame; layout is unchanged.
class TransformNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    TransformNode(View content, CGFloat sx, CGFloat sy, double radians, UnitPoint anchor)
        : ModifierNode(std::move(content)), sx_(sx), sy_(sy), radians_(radians), anchor_(anchor) {}
    void draw(const Element& element, DrawContext& dc) const override {
        // Drawing uses the presented frame and hit testing uses the laid-out frame; an identity
        // transform skips the push.
        const AffineTransform t = transform(element.presentedFrame());
        if (t.isIdentity())
            return element.drawChildren(dc);
        drawInside(element, dc, dl::PushTransform{t});
    }
    Point childHitTestPoint(const Element& element, Point p) const override {
        const AffineTransform t = transform(element.frame());
        // Inverts the 2×2 part of the transform. A near-zero determinant, as with a scale of 0,
        // has no inverse and yields a NaN point.
        const CGFloat det = t.a * t.d - t.b * t.c;
        if (std::abs(det) < 1e-12)
            return {std::nan(""), std::nan("")};
        const CGFloat x = p.x - t.tx, y = p.y - t.ty;
        // For example, with a scale of 2 and no translation, the point (10, 4) maps back to (5,
        // 2).
        return {(t.d * x - t.c * y) / det, (-t.b * x + t.a * y) / det};
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const TransformNode*>(&previous);
    }
    std::string debugName() const override { return "transformEffect"; }

  private:
    AffineTransform transform(Rect frame) const {
        // The anchor in absolute points; for example, frame (0, 0, 100, 40) with a centred anchor
        // gives (50, 20).
        const CGFloat ax = frame.minX() + frame.width() * anchor_.x;
        const CGFloat ay = frame.minY() + frame.height() * anchor_.y;
        const CGFloat c = std::cos(radians_), s = std::sin(radians_);
        const AffineTransform rotateScale{c * sx_, s * sx_, -s * sy_, c * sy_, 0, 0};
        return AffineTransform::translation(ax, ay)
            .concat(rotateScale)
            .concat(AffineTransform::translation(-ax, -ay));
    }
    CGFloat sx_, sy_;
    double radians_;
    UnitPoint anchor_;
};

class HitTestingNode final : public ModifierNode {
  public:
    HitTestingNode(View content, bool enabled) : ModifierNode(std::move(content)), enabled_(enabled) {}
    // When disabled, the children are never hit-tested.
    bool hitTestsChildren(const Element&, Point) const override { return enabled_; }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const HitTestingNode*>(&previous);
    }
    std::string debugName() const override { return "allowsHitTesting"; }

  private:
    bool enabled_;
};

} // namespace

View ViewModifiers::opacity(double value) const {
    return View::make<OpacityNode>(asView(), value);
}
View ViewModifiers::hidden() const {
    return View::make<HiddenNode>(asView());
}
View ViewModifiers::clipped(bool) const {
    return View::make<ClipNode>(asView(), std::nullopt);
}
View ViewModifiers::clipShape(const AnyShape& shape) const {
    return View::make<ClipNode>(asView(), shape);
}
View ViewModifiers::mask(const View& mask, Alignment alignment) const {
    return View::make<MaskNode>(asView(), mask, alignment);
}
View ViewModifiers::contentShape(const AnyShape& shape) const {
    return View::make<ContentShapeNode>(asView(), shape);
}
View ViewModifiers::shadow(const ShadowOptions& o) const {
    // Without a colour, the shadow is black at 33 % alpha.
    return View::make<LayerNode>(asView(),
                                 dl::PushLayer{.shadowColor = o.color.value_or(RGBA{0, 0, 0, 0.33}),
                                               .shadowRadius = o.radius,
                                               .shadowOffset = {o.x, o.y}},
                                 "shadow");
}
View ViewModifiers::blur(CGFloat radius) const {
    return View::make<LayerNode>(asView(), dl::PushLayer{.blurRadius = radius}, "blur");
}
View ViewModifiers::compositingGroup() const {
    return View::make<LayerNode>(asView(), dl::PushLayer{}, "compositingGroup");
}
View ViewModifiers::blendMode(BlendMode mode) const {
    return View::make<LayerNode>(asView(), dl::PushLayer{.blendMode = mode}, "blendMode");
}
View ViewModifiers::zIndex(double value) const {
    // Stored as a trait under `zIndexTrait` and not as a drawing node.
    return trait(zIndexTrait, value);
}
View ViewModifiers::scaleEffect(CGFloat scale, UnitPoint anchor) const {
    // A uniform scale applies the same factor on both axes.
    return scaleEffect(scale, scale, anchor);
}
View ViewModifiers::scaleEffect(CGFloat x, CGFloat y, UnitPoint anchor) const {
    return View::make<TransformNode>(asView(), x, y, 0.0, anchor);
}
View ViewModifiers::rotationEffect(double radians, UnitPoint anchor) const {
    // Rotation only; both scale factors are 1.
    return View::make<TransformNode>(asView(), 1.0, 1.0, radians, anchor);
}
View ViewModifiers::allowsHitTesting(bool enabled) const {
    return View::make<HitTestingNode>(asView(), enabled);
}

} // namespace ui
