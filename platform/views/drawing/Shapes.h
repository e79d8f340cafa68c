#pragma once
// The platform's shapes. Each is a `Shape` (for clip and content shapes) and a view (filled with
// the foreground style unless `fill`, `stroke` or `strokeBorder` says otherwise; see
// ShapeView.h). A shape takes the whole size it is offered; a circle draws the largest circle
// centred in it. Rounded corners default to circular, as on the platform; `continuous` gives
// the smoother corners of the system's controls and windows.
#include "platform/views/drawing/ShapeView.h"

namespace ui {

using CornerStyle = RoundedCornerStyle;

class Rectangle final : public InsettableShape, public ShapeViewMethods<Rectangle> {
  public:
    Path path(Rect rect) const override { return Path::rect(rect); }
    std::string name() const override { return "Rectangle"; }
};

class RoundedRectangle final : public InsettableShape, public ShapeViewMethods<RoundedRectangle> {
  public:
    explicit RoundedRectangle(CGFloat cornerRadius, CornerStyle style = CornerStyle::circular)
        : cornerRadius_(cornerRadius), style_(style) {}
    Path path(Rect rect) const override { return Path::roundedRect(rect, cornerRadius_, style_); }
    Path insetPath(Rect rect, CGFloat amount) const override;
    std::string name() const override { return "RoundedRectangle"; }
    CGFloat cornerRadius() const { return cornerRadius_; }
    CornerStyle style() const { return style_; }

  private:
    CGFloat cornerRadius_;
    CornerStyle style_;
};

class UnevenRoundedRectangle final : public InsettableShape, public ShapeViewMethods<UnevenRoundedRectangle> {
  public:
    explicit UnevenRoundedRectangle(RectangleCornerRadii radii, CornerStyle style = CornerStyle::circular)
        : radii_(radii), style_(style) {}
    Path path(Rect rect) const override { return Path::roundedRect(rect, radii_, style_); }
    Path insetPath(Rect rect, CGFloat amount) const override;
    std::string name() const override { return "UnevenRoundedRectangle"; }
    const RectangleCornerRadii& radii() const { return radii_; }

  private:
    RectangleCornerRadii radii_;
    CornerStyle style_;
};

class Circle final : public InsettableShape, public ShapeViewMethods<Circle> {
  public:
    Path path(Rect rect) const override;
    std::string name() const override { return "Circle"; }
};

class Ellipse final : public InsettableShape, public ShapeViewMethods<Ellipse> {
  public:
    Path path(Rect rect) const override { return Path::ellipse(rect); }
    std::string name() const override { return "Ellipse"; }
};

class Capsule final : public InsettableShape, public ShapeViewMethods<Capsule> {
  public:
    explicit Capsule(CornerStyle style = CornerStyle::circular) : style_(style) {}
    Path path(Rect rect) const override { return Path::capsule(rect, style_); }
    std::string name() const override { return "Capsule"; }

  private:
    CornerStyle style_;
};

/// Any shape inset by an amount on every side (rounded shapes shrink their radii with it).
class InsetShape final : public InsettableShape, public ShapeViewMethods<InsetShape> {
  public:
    InsetShape(AnyShape shape, CGFloat amount) : shape_(std::move(shape)), amount_(amount) {}
    Path path(Rect rect) const override { return ui::insetPath(shape_, rect, amount_); }
    Path insetPath(Rect rect, CGFloat amount) const override {
        return ui::insetPath(shape_, rect, amount_ + amount);
    }
    std::string name() const override { return shape_.name() + ".inset"; }

  private:
    AnyShape shape_;
    CGFloat amount_;
};

/// `shape` inset by `amount` (the platform's `inset(by:)`).
inline InsetShape inset(AnyShape shape, CGFloat amount) {
    return InsetShape(std::move(shape), amount);
}

} // namespace ui
