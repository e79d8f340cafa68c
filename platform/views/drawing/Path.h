#pragma once
// Vector paths in logical points, built by the engine's shapes and drawn by the backends.
#include "platform/views/core/Geometry.h"

#include <vector>

namespace ui {

struct PathElement {
    enum class Kind { move, line, cubic, close };
    Kind kind = Kind::move;
    Point p0, p1, p2; // move/line use p0; cubic uses p0 and p1 as controls and p2 as end point
    friend bool operator==(const PathElement&, const PathElement&) = default;
};

enum class RoundedCornerStyle { circular, continuous };

struct RectangleCornerRadii {
    CGFloat topLeading = 0, bottomLeading = 0, bottomTrailing = 0, topTrailing = 0;
    RectangleCornerRadii() = default;
    RectangleCornerRadii(CGFloat tl, CGFloat bl, CGFloat br, CGFloat tr)
        : topLeading(tl), bottomLeading(bl), bottomTrailing(br), topTrailing(tr) {}
    static RectangleCornerRadii all(CGFloat r) { return {r, r, r, r}; }
    friend bool operator==(const RectangleCornerRadii&, const RectangleCornerRadii&) = default;
};

class Path {
  public:
    Path() = default;
    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    static Path capsule(const Rect& r, RoundedCornerStyle style = RoundedCornerStyle::continuous);
    static Path roundedRect(const Rect& r, CGFloat radius,
                            RoundedCornerStyle style = RoundedCornerStyle::continuous);
    static Path roundedRect(const Rect& r, const RectangleCornerRadii& radii,
                            RoundedCornerStyle style = RoundedCornerStyle::continuous);

    /// Room for `count` elements, so a path of known length is built with one allocation.
    void reserve(std::size_t count) { elements_.reserve(count); }
    void move(Point p);
    void addLine(Point p);
    void addCurve(Point c1, Point c2, Point to);
    void closeSubpath();
    void addPath(const Path& other, const AffineTransform& t = AffineTransform::identity());

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<PathElement>& elements() const { return elements_; }
    Rect boundingRect() const;
    /// Even-odd-free (non-zero winding) point containment, for hit-testing content shapes.
    bool contains(Point p) const;
    Path transformed(const AffineTransform& t) const;
    friend bool operator==(const Path&, const Path&) = default;

  private:
    std::vector<PathElement> elements_;
};

} // namespace ui
