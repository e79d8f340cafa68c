#pragma once
// Shapes as views. A shape (Shapes.h) converts to a view that fills it with the foreground
// style; `fill`, `stroke` and `strokeBorder` draw it with a given shape style. `strokeBorder`
// keeps the whole line inside the shape by insetting the outline by half the line width.
// Colours and shape styles are views too: they fill their frame. A stroke's line width
// animates like a frame or an opacity when it changes inside `withAnimation`.
//
//     ui::RoundedRectangle(5, ui::CornerStyle::continuous).fill(ui::Color::blue())
//     ui::RoundedRectangle(12, ui::CornerStyle::continuous).strokeBorder(ui::AnyShapeStyle::quaternary(), 1)
//     ui::Circle().stroke(ui::Color::red(), ui::StrokeStyle{.lineWidth = 2, .dash = {4, 2}})
#include "platform/views/core/Primitive.h"
#include "platform/views/drawing/Shape.h"
#include "platform/views/drawing/ShapeStyle.h"

namespace ui {

/// A shape that can give its outline inset by an amount (negative grows it); rounded shapes
/// shrink their corner radii with it, so borders keep parallel to the edge.
class InsettableShape : public Shape {
  public:
    virtual Path insetPath(Rect rect, CGFloat amount) const { return path(insetRect(rect, amount)); }
    /// `rect` inset on every side by `amount`, never below zero size.
    static Rect insetRect(Rect rect, CGFloat amount);
};

/// The outline of any shape inset by `amount`: an insettable shape's own inset, else the path
/// of the inset rectangle.
Path insetPath(const Shape& shape, Rect rect, CGFloat amount);

/// How a shape view draws its shape.
struct ShapeDrawing {
    enum class Mode { fill, stroke, strokeBorder };
    Mode mode = Mode::fill;
    AnyShapeStyle style = AnyShapeStyle::foreground();
    StrokeStyle strokeStyle;
    bool evenOdd = false;
};

/// The leaf that draws a shape.
class ShapeNode final : public Primitive {
  public:
    ShapeNode(AnyShape shape, ShapeDrawing drawing);
    Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const override;
    /// A stroke's line width is animatable: a change in an animated update grows or thins the
    /// line on the frame clock rather than cross-fading two lines.
    void buildAnimatableData(Element& element) const override;
    void draw(DrawContext& dc, Rect frame) const override;
    bool hitTest(Point point, Rect frame) const override;
    std::string debugName() const override;
    const ShapeDrawing& drawing() const { return drawing_; }

  private:
    AnyShape shape_;
    ShapeDrawing drawing_;
    bool hittable_; // a fill or stroke in a clear colour takes no pointer
};

View shapeView(AnyShape shape, ShapeDrawing drawing);

/// What every shape offers as a view. `S` is the shape class deriving from this.
template <class S> class ShapeViewMethods : public ViewModifiers {
  public:
    ShapeViewMethods() : ViewModifiers(&make) {}
    ShapeViewMethods(const ShapeViewMethods&) : ViewModifiers(&make) {}
    ShapeViewMethods& operator=(const ShapeViewMethods&) { return *this; }

    /// The shape filled (non-zero winding; `evenOdd` for the even-odd rule).
    View fill(const AnyShapeStyle& style = AnyShapeStyle::foreground(), bool evenOdd = false) const {
        return shapeView(self(), {ShapeDrawing::Mode::fill, style, {}, evenOdd});
    }
    /// The outline stroked, centred on the shape's edge.
    View stroke(const AnyShapeStyle& style, CGFloat lineWidth = 1) const {
        return stroke(style, StrokeStyle{.lineWidth = lineWidth});
    }
    View stroke(const AnyShapeStyle& style, const StrokeStyle& strokeStyle) const {
        return shapeView(self(), {ShapeDrawing::Mode::stroke, style, strokeStyle, false});
    }
    /// The outline stroked inside the shape: inset by half the line width.
    View strokeBorder(const AnyShapeStyle& style, CGFloat lineWidth = 1) const {
        return strokeBorder(style, StrokeStyle{.lineWidth = lineWidth});
    }
    View strokeBorder(const AnyShapeStyle& style, const StrokeStyle& strokeStyle) const {
        return shapeView(self(), {ShapeDrawing::Mode::strokeBorder, style, strokeStyle, false});
    }

  private:
    AnyShape self() const { return AnyShape(static_cast<const S&>(*this)); }
    static View make(const ViewModifiers& v) {
        return shapeView(AnyShape(static_cast<const S&>(v)), ShapeDrawing{});
    }
};

} // namespace ui
