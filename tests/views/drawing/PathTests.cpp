/*
 * Checks Path construction, bounds and containment for rects, ellipses, capsules and rounded rects
 * with circular or continuous corners, clamped radii, transforms and non-zero winding. The helpers
 * compare rects within a tolerance and flatten an outline into sample points by evaluating each
 * cubic. A third helper finds where the straight run of the top edge ends. Tests run these over
 * tables of shapes, points, rects and radii.
 */
#include "platform/views/drawing/Path.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ui {
namespace {

// Compares each component within 1e-9 so rounding in curve math does not fail a case; the label
// names the case.
void expectRectNear(const Rect& actual, const Rect& expected, const std::string& label) {
    constexpr double eps = 1e-9;
    EXPECT_NEAR(actual.minX(), expected.minX(), eps) << label;
    EXPECT_NEAR(actual.minY(), expected.minY(), eps) << label;
    EXPECT_NEAR(actual.width(), expected.width(), eps) << label;
    EXPECT_NEAR(actual.height(), expected.height(), eps) << label;
}

// Every point the outline passes through, sampled along its curves.
std::vector<Point> outlinePoints(const Path& path) {
    std::vector<Point> points;
    Point current;
    for (const PathElement& e : path.elements()) {
        // Move and line elements add their end point; cubics are sampled at 32 steps, and other
        // element kinds add nothing. current always holds the start of the next segment.
        if (e.kind == PathElement::Kind::move || e.kind == PathElement::Kind::line) {
            current = e.p0;
            points.push_back(current);
        } else if (e.kind == PathElement::Kind::cubic) {
            for (int i = 1; i <= 32; ++i) {
                const double t = i / 32.0, u = 1 - t;
                // Cubic Bézier in Bernstein form, from current through controls p0 and p1 to end
                // p2; i starts at 1 so the start point is not added twice.
                points.push_back({u * u * u * current.x + 3 * u * u * t * e.p0.x + 3 * u * t * t * e.p1.x +
                                      t * t * t * e.p2.x,
                                  u * u * u * current.y + 3 * u * u * t * e.p0.y + 3 * u * t * t * e.p1.y +
                                      t * t * t * e.p2.y});
            }
            current = e.p2;
        }
    }
    return points;
}

// Where the straight part of the top edge ends before the top trailing corner begins.
double topEdgeStraightEnd(const Path& path) {
    // The element just before the first cubic is the line that ends the straight run, so its end x
    // is returned; a path with no cubic gives NaN.
    for (size_t i = 1; i < path.elements().size(); ++i) {
        if (path.elements()[i].kind == PathElement::Kind::cubic)
            return path.elements()[i - 1].p0.x;
    }
    return NAN;
}

TEST(PathTest, BoundsOfEveryShapeAreItsRect) {
    const Rect r{10, 20, 80, 40};
    struct Case {
        std::string name;
        Path path;
        Rect bounds;
    };
    // The transform {2, 0, 0, 3, 5, 7} scales x by 2 and y by 3 and then moves by (5, 7), so the
    // 10 by 10 ellipse spans x 5–25 and y 7–37. A radius of 500 still stays inside the rect, and
    // an empty path has the zero rect as bounds.
    const std::vector<Case> cases = {
        {"rect", Path::rect(r), r},
        {"ellipse", Path::ellipse(r), r},
        {"capsule", Path::capsule(r), r},
        {"circular corners", Path::roundedRect(r, 8, RoundedCornerStyle::circular), r},
        {"continuous corners", Path::roundedRect(r, 8, RoundedCornerStyle::continuous), r},
        {"oversized radius", Path::roundedRect(r, 500), r},
        {"uneven radii", Path::roundedRect(r, RectangleCornerRadii(0, 12, 30, 4)), r},
        {"translated and scaled",
         Path::ellipse({0, 0, 10, 10}).transformed({2, 0, 0, 3, 5, 7}),
         {5, 7, 20, 30}},
        {"empty", Path(), {}},
    };
    for (const Case& c : cases)
        expectRectNear(c.path.boundingRect(), c.bounds, c.name);
}

TEST(PathTest, ContainmentTable) {
    const Rect r{0, 0, 100, 50};
    struct Case {
        std::string name;
        Path path;
        Point point;
        bool inside;
    };
    // Ellipse corner: ((8 − 50)/50)² + ((5 − 25)/25)² = 0.7056 + 0.64 = 1.3456 > 1, so the point
    // is outside. The capsule's end radius is 25 about (25, 25), and (1, 2) lies about 33 from it.
    // With uneven radii the first value, 0, leaves the corner at the origin square.
    const std::vector<Case> cases = {
        {"rect centre", Path::rect(r), {50, 25}, true},
        {"rect near corner", Path::rect(r), {0.5, 0.5}, true},
        {"rect outside", Path::rect(r), {101, 25}, false},
        {"ellipse centre", Path::ellipse(r), {50, 25}, true},
        {"ellipse corner", Path::ellipse(r), {8, 5}, false},
        {"ellipse near edge", Path::ellipse(r), {2, 25}, true},
        {"rounded corner cut", Path::roundedRect(r, 10, RoundedCornerStyle::circular), {1, 1}, false},
        {"rounded beside corner", Path::roundedRect(r, 10, RoundedCornerStyle::circular), {11, 1}, true},
        {"continuous corner cut", Path::roundedRect(r, 10), {1.5, 1.5}, false},
        {"continuous beside corner", Path::roundedRect(r, 10), {16, 0.3}, true},
        {"uneven square corner", Path::roundedRect(r, RectangleCornerRadii(0, 20, 20, 20)), {0.5, 0.5}, true},
        {"uneven round corner",
         Path::roundedRect(r, RectangleCornerRadii(0, 20, 20, 20)),
         {0.5, 49.5},
         false},
        {"capsule end", Path::capsule(r), {1, 2}, false},
        {"capsule middle", Path::capsule(r), {50, 1}, true},
        {"empty", Path(), {0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path.contains(c.point), c.inside) << c.name;
}

TEST(PathTest, NonZeroWindingCountsSubpathDirection) {
    Path sameDirection = Path::rect({0, 0, 10, 10});
    sameDirection.addPath(Path::rect({2, 2, 6, 6}));
    // Two nested subpaths wound the same way give a winding count of 2 at the centre, which
    // non-zero treats as inside.
    EXPECT_TRUE(sameDirection.contains({5, 5}));

    // An inner subpath wound the other way cuts a hole.
    Path withHole = Path::rect({0, 0, 10, 10});
    // The inner square is traced (2,2), (2,8), (8,8), (8,2), opposite to the outer rect, so the
    // counts cancel to 0 at the centre.
    withHole.move({2, 2});
    withHole.addLine({2, 8});
    withHole.addLine({8, 8});
    withHole.addLine({8, 2});
    withHole.closeSubpath();
    EXPECT_FALSE(withHole.contains({5, 5}));
    // (1, 5) is inside the outer square only, so it stays filled.
    EXPECT_TRUE(withHole.contains({1, 5}));
}

TEST(PathTest, ContinuousCornersStayInsideTheirRect) {
    const std::vector<Rect> rects = {{0, 0, 100, 60}, {5, 5, 22, 22}, {0, 0, 300, 12}, {0, 0, 12, 300}};
    // Radii run from 0 to 1000, far beyond half the shorter side, and include strips only 12
    // points thick.
    const std::vector<double> radii = {0, 2, 5, 8, 11, 20, 1000};
    for (const Rect& r : rects) {
        for (double radius : radii) {
            for (const Point& p : outlinePoints(Path::roundedRect(r, radius))) {
                // Each sampled point, control curves included, must stay within the rect up to
                // 1e-9.
                EXPECT_GE(p.x, r.minX() - 1e-9);
                EXPECT_LE(p.x, r.maxX() + 1e-9);
                EXPECT_GE(p.y, r.minY() - 1e-9);
                EXPECT_LE(p.y, r.maxY() + 1e-9);
            }
        }
    }
}

TEST(PathTest, ContinuousCornerReachesFurtherAlongTheEdgeThanCircular) {
    const Rect r{0, 0, 200, 100};
    // A circular radius of 10 on a 200-wide rect ends the straight top edge at 200 − 10 = 190.
    EXPECT_NEAR(topEdgeStraightEnd(Path::roundedRect(r, 10, RoundedCornerStyle::circular)), 190, 1e-9);
    // The continuous corner starts about 15.29 points before the edge, further out than its radius
    // of 10.
    EXPECT_NEAR(topEdgeStraightEnd(Path::roundedRect(r, 10, RoundedCornerStyle::continuous)),
                200 - 15.2866483, 1e-6);
    // Without room for the full extent, the corner falls back towards a circular arc.
    const Rect tight{0, 0, 200, 20};
    // A height of 20 makes 10 half the shorter side, leaving no room for the longer corner, so it
    // starts at 190 like the circular one.
    EXPECT_NEAR(topEdgeStraightEnd(Path::roundedRect(tight, 10, RoundedCornerStyle::continuous)), 190, 1e-9);
}

TEST(PathTest, RadiiAreClampedToHalfTheShorterSideAndNeverNegative) {
    const Rect r{0, 0, 40, 20};
    // In a 40 by 20 rect the radius is capped at half the shorter side, 10.
    EXPECT_EQ(Path::roundedRect(r, 500, RoundedCornerStyle::circular),
              Path::roundedRect(r, 10, RoundedCornerStyle::circular));
    // At that cap, continuous corners give exactly the capsule.
    EXPECT_EQ(Path::roundedRect(r, 500), Path::capsule(r));
    // A negative radius, and likewise NaN, gives a plain rect.
    EXPECT_EQ(Path::roundedRect(r, -4), Path::rect(r));
    EXPECT_EQ(Path::roundedRect(r, NAN), Path::rect(r));
    // Each corner is clamped on its own: −1 becomes 0, 99 becomes 10, and 3 and 0 stay as they
    // are.
    EXPECT_EQ(Path::roundedRect(r, RectangleCornerRadii(-1, 99, 3, 0), RoundedCornerStyle::circular),
              Path::roundedRect(r, RectangleCornerRadii(0, 10, 3, 0), RoundedCornerStyle::circular));
}

TEST(PathTest, DegenerateRectsGiveFiniteOutlines) {
    for (const Rect& r : {Rect{0, 0, 0, 0}, Rect{3, 3, 0, 10}, Rect{0, 0, 10, 0}}) {
        const Path p = Path::roundedRect(r, 5);
        // Zero-width, zero-height and zero-size rects must still give finite sample points, with
        // no NaN or infinity.
        for (const Point& point : outlinePoints(p)) {
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
        }
        // A shape with no area does not even contain its own centre.
        EXPECT_FALSE(p.contains({r.midX(), r.midY()}));
    }
}

TEST(PathTest, AddPathAppliesTheTransform) {
    Path p;
    // The result shows scale applied before translation: the unit square becomes (0,0)–(2,2) and
    // then moves to (5,5)–(7,7).
    p.addPath(Path::rect({0, 0, 1, 1}),
              AffineTransform::translation(5, 5).concat(AffineTransform::scale(2, 2)));
    expectRectNear(p.boundingRect(), {5, 5, 2, 2}, "scaled then translated");
    EXPECT_TRUE(p.contains({6, 6}));
    // (0.5, 0.5), inside the square before the transform, is no longer covered.
    EXPECT_FALSE(p.contains({0.5, 0.5}));
}

} // namespace
} // namespace ui
