#pragma once
// Shapes as the engine sees them: anything that gives a path for a rectangle. Clip shapes,
// content shapes and masks take an `AnyShape`; the drawing layer's shapes (Rectangle, Circle,
// Capsule, RoundedRectangle, UnevenRoundedRectangle) implement `Shape` and are also views.
//
//     class Diamond final : public ui::Shape {
//     public:
//         ui::Path path(ui::Rect r) const override { ... }
//     };
//     view.clipShape(Diamond());
#include "platform/views/drawing/Path.h"
#include "platform/views/layout/Alignment.h"

#include <concepts>
#include <memory>
#include <string>

namespace ui {

class Shape {
  public:
    virtual ~Shape() = default;
    /// The outline of the shape in `rect` (window coordinates).
    virtual Path path(Rect rect) const = 0;
    /// A shape takes the whole proposal (10 by 10 when unspecified).
    virtual Size sizeThatFits(ProposedSize proposal) const { return proposal.replacingUnspecified(); }
    virtual std::string name() const { return "Shape"; }
};

/// A type-erased shape value.
class AnyShape final : public Shape {
  public:
    template <class S>
    requires(std::derived_from<S, Shape> && !std::same_as<S, AnyShape>) AnyShape(S shape)
        : shape_(std::make_shared<const S>(std::move(shape))) {}
    explicit AnyShape(std::shared_ptr<const Shape> shape) : shape_(std::move(shape)) {}

    Path path(Rect rect) const override { return shape_->path(rect); }
    Size sizeThatFits(ProposedSize proposal) const override { return shape_->sizeThatFits(proposal); }
    std::string name() const override { return shape_->name(); }
    const Shape& shape() const { return *shape_; }

  private:
    std::shared_ptr<const Shape> shape_;
};

/// The plain rectangle as a shape (the drawing layer's Rectangle view draws it).
class RectangleShape final : public Shape {
  public:
    Path path(Rect rect) const override { return Path::rect(rect); }
    std::string name() const override { return "Rectangle"; }
};

} // namespace ui
