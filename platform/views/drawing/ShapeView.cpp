/*
 * Builds the leaf view that draws a shape. ShapeNode holds a type-erased shape and a ShapeDrawing.
 * To draw, it resolves the style to a paint for the frame, skips invisible paints, and emits a
 * fill or stroke command; strokeBorder first insets the outline by half the line width through
 * insetPath. buildAnimatableData stores an animated line width in the element, and draw uses it in
 * place of the set width. Hit testing follows the drawn region: the filled area, or the band a
 * stroke covers.
 */
#include "platform/views/drawing/ShapeView.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/StyleModifiers.h"

namespace ui {
namespace {

// Whether a style is certain to draw nothing wherever it is used (a clear colour).
bool isClearStyle(const AnyShapeStyle& style) {
    // A colour is resolved twice, with the default colour environment and with one built from
    // opaque white, and counts as clear only if both are clear; relative styles, gradients and
    // materials may draw, so they stay hittable.
    if (style.opacityFactor() <= 0)
        return true;
    const Color* color = std::get_if<Color>(&style.storage());
    return color && color->resolve().alpha <= 0 &&
           color->resolve(ColorEnvironment{RGBA{1, 1, 1, 1}}).alpha <= 0;
}

// Half the line width, with a negative width treated as zero; a width of 3 gives 1.5.
CGFloat halfLine(const ShapeDrawing& drawing) {
    return std::max<CGFloat>(0, drawing.strokeStyle.lineWidth) / 2;
}

/// The line width a stroke shows now, kept per element.
struct AnimatedLineWidth {
    AnimatedValue<CGFloat> width;
};

} // namespace

// Shrinks the rect around its centre, never below zero size: a 10 by 4 rect inset by 3 becomes 4
// by 0, still centred. A negative amount grows it.
Rect InsettableShape::insetRect(Rect rect, CGFloat amount) {
    const CGFloat w = std::max<CGFloat>(0, rect.width() - 2 * amount);
    const CGFloat h = std::max<CGFloat>(0, rect.height() - 2 * amount);
    return {rect.midX() - w / 2, rect.midY() - h / 2, w, h};
}

// One AnyShape layer is unwrapped first, because the wrapper itself is not insettable and would
// hide the wrapped shape's own inset.
Path insetPath(const Shape& shape, Rect rect, CGFloat amount) {
    const Shape* inner = &shape;
    if (const auto* any = dynamic_cast<const AnyShape*>(inner))
        inner = &any->shape();
    if (const auto* insettable = dynamic_cast<const InsettableShape*>(inner))
        return insettable->insetPath(rect, amount);
    return shape.path(InsettableShape::insetRect(rect, amount));
}

// hittable_ is set from drawing_, so it must stay declared after drawing_ for drawing_ to be
// initialised when it is read.
ShapeNode::ShapeNode(AnyShape shape, ShapeDrawing drawing)
    : shape_(std::move(shape)), drawing_(std::move(drawing)), hittable_(!isClearStyle(drawing_.style)) {}

Size ShapeNode::sizeThatFits(ProposedSize proposal, const LeafContext&) const {
    return shape_.sizeThatFits(proposal);
}

// Fills keep no line width. For a stroke, the target width is set on each update, and while an
// animation runs the host is given its end time so that frames keep coming.
void ShapeNode::buildAnimatableData(Element& element) const {
    if (drawing_.mode == ShapeDrawing::Mode::fill)
        return;
    const auto animation = animationFor(element);
    const double now = animationNow();
    auto& animated = element.data<AnimatedLineWidth>().width;
    animated.setTarget(drawing_.strokeStyle.lineWidth, animation, now);
    if (animation && animated.isAnimating(now) && element.host())
        element.host()->animationStarted(now + animation->duration());
}

void ShapeNode::draw(DrawContext& dc, Rect frame) const {
    // The paint is resolved first, so an invisible paint skips building the path entirely.
    const Paint paint = resolvePaint(drawing_.style, frame, dc.environment());
    if (isInvisible(paint))
        return;
    // Works on a copy, because while animating the line width shown differs from the stored one.
    ShapeDrawing drawing = drawing_;
    if (const auto* animated = dc.element().findData<AnimatedLineWidth>())
        drawing.strokeStyle.lineWidth = animated->width.presented(animationNow());
    switch (drawing.mode) {
    case ShapeDrawing::Mode::fill:
        dc.add(dl::FillPath{shape_.path(frame), paint, drawing.evenOdd});
        break;
    case ShapeDrawing::Mode::stroke:
        // A zero or negative width draws nothing, even mid-animation.
        if (drawing.strokeStyle.lineWidth > 0)
            dc.add(dl::StrokePath{shape_.path(frame), paint, drawing.strokeStyle});
        break;
    case ShapeDrawing::Mode::strokeBorder:
        if (drawing.strokeStyle.lineWidth > 0) {
            dc.add(dl::StrokePath{insetPath(shape_, frame, halfLine(drawing)), paint, drawing.strokeStyle});
        }
        break;
    }
}

bool ShapeNode::hitTest(Point point, Rect frame) const {
    if (!hittable_)
        return false;
    switch (drawing_.mode) {
    case ShapeDrawing::Mode::fill:
        return shape_.path(frame).contains(point);
    case ShapeDrawing::Mode::stroke: {
        // The band the line covers, so the inside of an outline lets the pointer through.
        const CGFloat half = std::max<CGFloat>(halfLine(drawing_), 0.5);
        return insetPath(shape_, frame, -half).contains(point) &&
               !insetPath(shape_, frame, half).contains(point);
    }
    case ShapeDrawing::Mode::strokeBorder: {
        // The border band runs inward from the edge by the full line width, and at least 1 point.
        const CGFloat width = std::max<CGFloat>(2 * halfLine(drawing_), 1);
        return shape_.path(frame).contains(point) && !insetPath(shape_, frame, width).contains(point);
    }
    }
    return false;
}

// The name follows the drawing mode, for example Rectangle.stroke.
std::string ShapeNode::debugName() const {
    switch (drawing_.mode) {
    case ShapeDrawing::Mode::fill:
        return shape_.name() + ".fill";
    case ShapeDrawing::Mode::stroke:
        return shape_.name() + ".stroke";
    case ShapeDrawing::Mode::strokeBorder:
        return shape_.name() + ".strokeBorder";
    }
    return shape_.name();
}

View shapeView(AnyShape shape, ShapeDrawing drawing) {
    return View::make<ShapeNode>(std::move(shape), std::move(drawing));
}

// A colour used as a view is a rectangle filled with that colour under the non-zero winding rule.
View::View(const Color& color)
    : View(shapeView(RectangleShape(), {ShapeDrawing::Mode::fill, color, {}, false})) {}

View::View(const AnyShapeStyle& style)
    : View(shapeView(RectangleShape(), {ShapeDrawing::Mode::fill, style, {}, false})) {}

} // namespace ui
