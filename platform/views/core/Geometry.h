/*
 * Plain value types for layout geometry in logical points: points, sizes, rectangles, insets,
 * edges and edge sets, unit points and affine transforms. Each is an aggregate with a defaulted
 * member-by-member ==, and its operations return new values instead of changing the operand. A
 * Rect stores an origin and a size, and its edges and midpoints are derived from those two.
 */
#pragma once
// Logical-point geometry shared by the engine, the window layer and the backends.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ui {

using CGFloat = double;
// Usable as an unbounded length, since any finite CGFloat compares below it.
inline constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();

struct Point {
    CGFloat x = 0, y = 0;
    static constexpr Point zero() { return {}; }
    friend constexpr bool operator==(Point, Point) = default;
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    CGFloat width = 0, height = 0;
    static constexpr Size zero() { return {}; }
    friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) : origin{x, y}, size{w, h} {}
    constexpr CGFloat minX() const { return origin.x; }
    constexpr CGFloat minY() const { return origin.y; }
    constexpr CGFloat maxX() const { return origin.x + size.width; }
    constexpr CGFloat maxY() const { return origin.y + size.height; }
    constexpr CGFloat midX() const { return origin.x + size.width / 2; }
    constexpr CGFloat midY() const { return origin.y + size.height / 2; }
    constexpr CGFloat width() const { return size.width; }
    constexpr CGFloat height() const { return size.height; }
    // Half-open: the min edges belong to the rectangle and the max edges do not. For (0,0,10,10),
    // x = 0 is inside and x = 10 is not, so two rectangles sharing an edge never both contain a
    // point on it.
    constexpr bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    constexpr Rect offsetBy(CGFloat dx, CGFloat dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    // Moves each edge inward by dx or dy, and negative amounts grow the rectangle. The size is
    // clamped at zero while the origin still moves the full amount: (0,0,10,4) inset by (3,3)
    // gives origin (3,3) and size (4,0).
    constexpr Rect insetBy(CGFloat dx, CGFloat dy) const {
        return {origin.x + dx, origin.y + dy, std::max<CGFloat>(0, size.width - 2 * dx),
                std::max<CGFloat>(0, size.height - 2 * dy)};
    }
    // The smallest rectangle holding both, even when they are apart: (0,0,1,1) with (5,5,1,1)
    // gives (0,0,6,6).
    Rect unionWith(const Rect& o) const {
        const CGFloat x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        const CGFloat x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    std::optional<Rect> intersection(const Rect& o) const {
        const CGFloat x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        const CGFloat x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // Rectangles that only touch along an edge or a corner have no intersection: (0,0,10,10)
        // and (10,0,5,5) give x0 = x1 = 10, so the result is nullopt. A zero-width or zero-height
        // input also gives nullopt.
        if (x1 <= x0 || y1 <= y0)
            return std::nullopt;
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    CGFloat top = 0, leading = 0, bottom = 0, trailing = 0;
    constexpr CGFloat horizontal() const { return leading + trailing; }
    constexpr CGFloat vertical() const { return top + bottom; }
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

enum class Axis { horizontal, vertical };

// Each edge is a single bit so it can be tested against EdgeSet::bits; the EdgeSet factories use
// the same bit values.
enum class Edge : unsigned { top = 1, leading = 2, bottom = 4, trailing = 8 };

/// A set of edges, as the platform's `Edge.Set`.
struct EdgeSet {
    unsigned bits = 0;
    static constexpr EdgeSet none() { return {0}; }
    static constexpr EdgeSet top() { return {1}; }
    static constexpr EdgeSet leading() { return {2}; }
    static constexpr EdgeSet bottom() { return {4}; }
    static constexpr EdgeSet trailing() { return {8}; }
    static constexpr EdgeSet horizontal() { return {2 | 8}; }
    static constexpr EdgeSet vertical() { return {1 | 4}; }
    static constexpr EdgeSet all() { return {15}; }
    constexpr bool contains(Edge e) const { return bits & static_cast<unsigned>(e); }
    // True only when every edge of `s` is in this set. horizontal() contains leading(), but
    // leading() does not contain horizontal(), and none() is contained in any set.
    constexpr bool contains(EdgeSet s) const { return (bits & s.bits) == s.bits; }
    constexpr bool isEmpty() const { return bits == 0; }
    constexpr EdgeSet operator|(EdgeSet o) const { return {bits | o.bits}; }
    friend constexpr bool operator==(EdgeSet, EdgeSet) = default;
};

/// A point in unit coordinates of a rectangle (0,0 top leading; 1,1 bottom trailing).
struct UnitPoint {
    // A default-constructed UnitPoint is the centre, not zero().
    CGFloat x = 0.5, y = 0.5;
    static constexpr UnitPoint zero() { return {0, 0}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint topTrailing() { return {1, 0}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
    friend constexpr bool operator==(UnitPoint, UnitPoint) = default;
};

/// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// this transform applied after `o`.
    constexpr AffineTransform concat(const AffineTransform& o) const {
        // Matrix product with `o` on the right, so a point is mapped by `o` first.
        // translation(10,0).concat(scale(2,2)) sends (1,1) to (12,2), while
        // scale(2,2).concat(translation(10,0)) sends it to (22,2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The smallest upright rectangle holding `r` once transformed.
    Rect apply(const Rect& r) const {
        // Maps all four corners because, under a rotation or a negative scale, any corner may end
        // up outermost. For example, scale(-1,1) maps (0,0,2,3) to corners at x 0 and -2, which
        // gives (-2,0,2,3).
        const Point corners[4] = {apply(r.origin), apply(Point{r.maxX(), r.minY()}),
                                  apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        CGFloat x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (const Point& p : corners) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Compares every coefficient exactly, so a product that is the identity only up to rounding
    // reports false.
    constexpr bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

} // namespace ui
