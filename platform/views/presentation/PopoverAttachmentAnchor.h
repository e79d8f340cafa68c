#pragma once
// Where a popover attaches to the view that presents it: a rectangle of that view (its bounds, or
// a given rectangle in its own coordinates) or a point given in unit coordinates of its bounds.
#include "platform/views/core/Geometry.h"

#include <optional>

namespace ui {

class PopoverAttachmentAnchor {
  public:
    enum class Kind { rect, point };

    /// The rectangle of a `rect` anchor: the view's bounds, or a fixed rectangle in the view.
    struct RectSource {
        std::optional<Rect> fixed;
        static RectSource bounds() { return {}; }
        static RectSource rect(Rect r) { return {r}; }
        friend bool operator==(const RectSource&, const RectSource&) = default;
    };

    static PopoverAttachmentAnchor rect(RectSource source = RectSource::bounds()) {
        return PopoverAttachmentAnchor(Kind::rect, source, {});
    }
    static PopoverAttachmentAnchor point(UnitPoint unitPoint) {
        return PopoverAttachmentAnchor(Kind::point, {}, unitPoint);
    }

    Kind kind() const { return kind_; }
    const RectSource& rectSource() const { return source_; }
    UnitPoint unitPoint() const { return unitPoint_; }

    /// The rectangle the popover points at, for a view whose bounds are `bounds` (a point anchor
    /// gives an empty rectangle at that point).
    Rect resolved(const Rect& bounds) const {
        if (kind_ == Kind::point)
            return {{bounds.minX() + unitPoint_.x * bounds.width(),
                     bounds.minY() + unitPoint_.y * bounds.height()},
                    Size::zero()};
        if (source_.fixed)
            return source_.fixed->offsetBy(bounds.minX(), bounds.minY());
        return bounds;
    }

    friend bool operator==(const PopoverAttachmentAnchor&, const PopoverAttachmentAnchor&) = default;

  private:
    PopoverAttachmentAnchor(Kind kind, RectSource source, UnitPoint unitPoint)
        : kind_(kind), source_(source), unitPoint_(unitPoint) {}
    Kind kind_;
    RectSource source_;
    UnitPoint unitPoint_;
};

} // namespace ui
