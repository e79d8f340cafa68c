#pragma once
// Alignments and size proposals: the vocabulary of layout.
#include "platform/views/core/Geometry.h"

#include <optional>

namespace ui {

class Element;

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
    static constexpr Alignment trailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::center};
    }
    static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
    static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
    static constexpr Alignment topTrailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::top};
    }
    static constexpr Alignment bottomLeading() {
        return {HorizontalAlignment::leading, VerticalAlignment::bottom};
    }
    static constexpr Alignment bottomTrailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::bottom};
    }
    friend constexpr bool operator==(Alignment, Alignment) = default;
};

/// The fraction of a length where an alignment guide sits when the view sets no value of its
/// own; a view without text has its bottom as both baselines.
constexpr CGFloat alignmentFraction(HorizontalAlignment a) {
    return a == HorizontalAlignment::leading ? 0 : a == HorizontalAlignment::center ? 0.5 : 1;
}
constexpr CGFloat alignmentFraction(VerticalAlignment a) {
    return a == VerticalAlignment::top ? 0 : a == VerticalAlignment::center ? 0.5 : 1;
}

/// One alignment guide of a view: a horizontal alignment (a position along x) or a vertical one
/// (a position along y).
struct AlignmentGuide {
    Axis axis = Axis::vertical;
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;

    static constexpr AlignmentGuide of(HorizontalAlignment a) { return {Axis::horizontal, a, {}}; }
    static constexpr AlignmentGuide of(VerticalAlignment a) { return {Axis::vertical, {}, a}; }
    constexpr CGFloat fraction() const {
        return axis == Axis::horizontal ? alignmentFraction(horizontal) : alignmentFraction(vertical);
    }
    /// Where the guide lies in a box of `size` that sets no value of its own.
    constexpr CGFloat defaultValue(Size size) const {
        return fraction() * (axis == Axis::horizontal ? size.width : size.height);
    }
    friend constexpr bool operator==(AlignmentGuide, AlignmentGuide) = default;
};

/// A view's size and guides, as an `alignmentGuide` computation sees them: `d[guide]` is where
/// the view puts `guide` (a value it sets itself, else the guide's default).
class ViewDimensions {
  public:
    ViewDimensions(Element& element, std::optional<CGFloat> proposedWidth,
                   std::optional<CGFloat> proposedHeight, Size size)
        : width(size.width), height(size.height), element_(&element), proposedWidth_(proposedWidth),
          proposedHeight_(proposedHeight) {}
    CGFloat width, height;
    CGFloat operator[](HorizontalAlignment guide) const;
    CGFloat operator[](VerticalAlignment guide) const;

  private:
    Element* element_;
    std::optional<CGFloat> proposedWidth_, proposedHeight_;
};

/// A parent's offer to a child: per axis a length (zero and infinity included) or unspecified,
/// which asks for the child's ideal length.
struct ProposedSize {
    std::optional<CGFloat> width, height;

    constexpr ProposedSize() = default;
    constexpr ProposedSize(std::optional<CGFloat> w, std::optional<CGFloat> h) : width(w), height(h) {}
    constexpr ProposedSize(Size s) : width(s.width), height(s.height) {}
    static constexpr ProposedSize unspecified() { return {}; }
    static constexpr ProposedSize zero() { return {0.0, 0.0}; }
    static constexpr ProposedSize infinity() { return {ui::infinity, ui::infinity}; }

    /// The proposal with unspecified axes replaced by `fallback`'s.
    constexpr Size replacingUnspecified(Size fallback = {10, 10}) const {
        return {width.value_or(fallback.width), height.value_or(fallback.height)};
    }
    std::optional<CGFloat> along(Axis axis) const { return axis == Axis::horizontal ? width : height; }
    std::optional<CGFloat> across(Axis axis) const { return axis == Axis::horizontal ? height : width; }
    static ProposedSize make(Axis axis, std::optional<CGFloat> along, std::optional<CGFloat> across) {
        return axis == Axis::horizontal ? ProposedSize{along, across} : ProposedSize{across, along};
    }
    friend constexpr bool operator==(const ProposedSize&, const ProposedSize&) = default;
};

inline CGFloat along(Axis axis, Size s) {
    return axis == Axis::horizontal ? s.width : s.height;
}
inline CGFloat across(Axis axis, Size s) {
    return axis == Axis::horizontal ? s.height : s.width;
}
inline Size makeSize(Axis axis, CGFloat alongLength, CGFloat acrossLength) {
    return axis == Axis::horizontal ? Size{alongLength, acrossLength} : Size{acrossLength, alongLength};
}

} // namespace ui
