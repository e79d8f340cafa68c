#include "platform/views/drawing/Path.h"

#include <array>
#include <numbers>

namespace ui {
namespace {

// Handle length of a quarter ellipse drawn as one cubic: 4/3 * tan(pi/8).
constexpr CGFloat quarterArcHandle = 0.5522847498307936;

// How far a continuous corner reaches along each edge, in multiples of its radius.
constexpr CGFloat continuousExtent = 1.52866483;

// A corner drawn as three cubics in corner-local units of the radius: `a` runs back along the
// incoming edge, `b` along the outgoing edge; the corner of the rectangle is (0, 0).
struct LocalPoint {
    CGFloat a = 0, b = 0;
};
struct CornerSegment {
    LocalPoint c1, c2, end;
};
struct CornerProfile {
    LocalPoint start;
    std::array<CornerSegment, 3> segments;
};

// The smooth (squircle-like) corner: the curvature ramps up from the straight edge instead of
// jumping to 1/r as a circular arc does, so the corner begins about 1.53 radii from the vertex.
constexpr CornerProfile continuousProfile{
    {continuousExtent, 0},
    {{
        {{1.08849323, 0}, {0.86840689, 0}, {0.63149399, 0.07491100}},
        {{0.37282392, 0.16905899}, {0.16905899, 0.37282392}, {0.07491100, 0.63149399}},
        {{0, 0.86840689}, {0, 1.08849323}, {0, continuousExtent}},
    }},
};

// A circular quarter arc split into three 30-degree cubics, so it can be blended point by point
// with the continuous profile when a continuous corner has no room for its full extent.
CornerProfile makeCircularProfile() {
    const CGFloat step = std::numbers::pi / 6;
    const CGFloat handle = 4.0 / 3.0 * std::tan(step / 4);
    auto pointAt = [](CGFloat t) { return LocalPoint{1 - std::sin(t), 1 - std::cos(t)}; };
    auto tangentAt = [](CGFloat t) { return LocalPoint{-std::cos(t), std::sin(t)}; };
    CornerProfile profile{pointAt(0), {}};
    for (int i = 0; i < 3; ++i) {
        const CGFloat t0 = step * i, t1 = step * (i + 1);
        const LocalPoint p0 = pointAt(t0), p3 = pointAt(t1);
        const LocalPoint d0 = tangentAt(t0), d1 = tangentAt(t1);
        profile.segments[i] = {
            {p0.a + handle * d0.a, p0.b + handle * d0.b}, {p3.a - handle * d1.a, p3.b - handle * d1.b}, p3};
    }
    return profile;
}

const CornerProfile& circularProfile() {
    static const CornerProfile profile = makeCircularProfile();
    return profile;
}

LocalPoint blend(LocalPoint circular, LocalPoint continuous, CGFloat t) {
    return {circular.a + (continuous.a - circular.a) * t, circular.b + (continuous.b - circular.b) * t};
}

CornerProfile blendedProfile(CGFloat smoothing) {
    const CornerProfile& c = circularProfile();
    const CornerProfile& s = continuousProfile;
    CornerProfile result{blend(c.start, s.start, smoothing), {}};
    for (size_t i = 0; i < 3; ++i) {
        result.segments[i] = {blend(c.segments[i].c1, s.segments[i].c1, smoothing),
                              blend(c.segments[i].c2, s.segments[i].c2, smoothing),
                              blend(c.segments[i].end, s.segments[i].end, smoothing)};
    }
    return result;
}

// One corner of a rounded rectangle, placed in the rectangle.
struct Corner {
    Point vertex;
    Point in;  // unit vector from the vertex back along the incoming edge
    Point out; // unit vector from the vertex along the outgoing edge
    CGFloat radius = 0;
    CGFloat smoothing = 0; // 0 circular ... 1 fully continuous

    Point place(LocalPoint p) const {
        return {vertex.x + (p.a * in.x + p.b * out.x) * radius,
                vertex.y + (p.a * in.y + p.b * out.y) * radius};
    }
    CGFloat extent() const { return radius * (1 + (continuousExtent - 1) * smoothing); }
};

// The room a corner may take along an edge shared with a neighbour: the edge split in
// proportion to the two radii. Never less than the radius itself, since the radii are clamped.
CGFloat shareOfEdge(CGFloat edgeLength, CGFloat radius, CGFloat neighbourRadius) {
    const CGFloat sum = radius + neighbourRadius;
    return sum > 0 ? edgeLength * radius / sum : 0;
}

CGFloat smoothingFor(CGFloat radius, CGFloat room, RoundedCornerStyle style) {
    if (style == RoundedCornerStyle::circular || radius <= 0)
        return 0;
    return std::clamp((room / radius - 1) / (continuousExtent - 1), 0.0, 1.0);
}

CGFloat clampRadius(CGFloat r, CGFloat limit) {
    if (!(r > 0))
        return 0; // also maps NaN to zero
    return std::min(r, limit);
}

void addCorner(Path& path, const Corner& corner) {
    if (corner.radius <= 0) {
        path.addLine(corner.vertex);
        return;
    }
    const CornerProfile profile = blendedProfile(corner.smoothing);
    path.addLine(corner.place(profile.start));
    for (const CornerSegment& s : profile.segments) {
        path.addCurve(corner.place(s.c1), corner.place(s.c2), corner.place(s.end));
    }
}

// --- flattening and bounds ---

Point cubicPoint(Point p0, Point p1, Point p2, Point p3, CGFloat t) {
    const CGFloat u = 1 - t;
    const CGFloat w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

// Parameters in (0, 1) where one coordinate of a cubic has a local extremum.
template <typename F> void forEachExtremum(CGFloat p0, CGFloat p1, CGFloat p2, CGFloat p3, F&& visit) {
    const CGFloat a = -p0 + 3 * p1 - 3 * p2 + p3;
    const CGFloat b = 2 * (p0 - 2 * p1 + p2);
    const CGFloat c = p1 - p0;
    auto report = [&](CGFloat t) {
        if (t > 0 && t < 1)
            visit(t);
    };
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            report(-c / b);
        return;
    }
    const CGFloat disc = b * b - 4 * a * c;
    if (disc < 0)
        return;
    const CGFloat root = std::sqrt(disc);
    report((-b + root) / (2 * a));
    report((-b - root) / (2 * a));
}

constexpr int flattenSteps = 16;

using Polygon = std::vector<Point>;

std::vector<Polygon> flatten(const std::vector<PathElement>& elements) {
    std::vector<Polygon> polygons;
    Point current, subpathStart;
    auto open = [&](Point p) {
        polygons.push_back({p});
        subpathStart = p;
    };
    for (const PathElement& e : elements) {
        switch (e.kind) {
        case PathElement::Kind::move:
            open(e.p0);
            current = e.p0;
            break;
        case PathElement::Kind::line:
            if (polygons.empty())
                open(current);
            polygons.back().push_back(e.p0);
            current = e.p0;
            break;
        case PathElement::Kind::cubic:
            if (polygons.empty())
                open(current);
            for (int i = 1; i <= flattenSteps; ++i) {
                polygons.back().push_back(cubicPoint(current, e.p0, e.p1, e.p2, CGFloat(i) / flattenSteps));
            }
            current = e.p2;
            break;
        case PathElement::Kind::close:
            current = subpathStart;
            open(current);
            break;
        }
    }
    return polygons;
}

// > 0 when p lies left of the directed line a -> b (in y-down coordinates: clockwise side).
CGFloat side(Point a, Point b, Point p) {
    return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
}

int windingNumber(const Polygon& polygon, Point p) {
    int winding = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % n]; // every subpath is implicitly closed
        if (a.y <= p.y) {
            if (b.y > p.y && side(a, b, p) > 0)
                ++winding;
        } else if (b.y <= p.y && side(a, b, p) < 0) {
            --winding;
        }
    }
    return winding;
}

} // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.move(r.origin);
    p.addLine({r.maxX(), r.minY()});
    p.addLine({r.maxX(), r.maxY()});
    p.addLine({r.minX(), r.maxY()});
    p.closeSubpath();
    return p;
}

Path Path::ellipse(const Rect& r) {
    const CGFloat rx = r.width() / 2, ry = r.height() / 2;
    const CGFloat cx = r.midX(), cy = r.midY();
    const CGFloat hx = rx * quarterArcHandle, hy = ry * quarterArcHandle;
    Path p;
    p.move({r.maxX(), cy});
    p.addCurve({r.maxX(), cy + hy}, {cx + hx, r.maxY()}, {cx, r.maxY()});
    p.addCurve({cx - hx, r.maxY()}, {r.minX(), cy + hy}, {r.minX(), cy});
    p.addCurve({r.minX(), cy - hy}, {cx - hx, r.minY()}, {cx, r.minY()});
    p.addCurve({cx + hx, r.minY()}, {r.maxX(), cy - hy}, {r.maxX(), cy});
    p.closeSubpath();
    return p;
}

Path Path::capsule(const Rect& r, RoundedCornerStyle style) {
    return roundedRect(r, std::min(r.width(), r.height()) / 2, style);
}

Path Path::roundedRect(const Rect& r, CGFloat radius, RoundedCornerStyle style) {
    return roundedRect(r, RectangleCornerRadii::all(radius), style);
}

Path Path::roundedRect(const Rect& r, const RectangleCornerRadii& radii, RoundedCornerStyle style) {
    const CGFloat w = std::max<CGFloat>(0, r.width()), h = std::max<CGFloat>(0, r.height());
    const CGFloat limit = std::min(w, h) / 2;
    const CGFloat tl = clampRadius(radii.topLeading, limit), tr = clampRadius(radii.topTrailing, limit);
    const CGFloat br = clampRadius(radii.bottomTrailing, limit), bl = clampRadius(radii.bottomLeading, limit);
    if (tl == 0 && tr == 0 && br == 0 && bl == 0)
        return rect(r);

    auto room = [&](CGFloat radius, CGFloat horizontalNeighbour, CGFloat verticalNeighbour) {
        return std::min(shareOfEdge(w, radius, horizontalNeighbour),
                        shareOfEdge(h, radius, verticalNeighbour));
    };
    const CGFloat x0 = r.minX(), y0 = r.minY(), x1 = r.minX() + w, y1 = r.minY() + h;
    // Clockwise on screen (y down): along the top edge, down the trailing edge, and back.
    const Corner topTrailing{{x1, y0}, {-1, 0}, {0, 1}, tr, smoothingFor(tr, room(tr, tl, br), style)};
    const Corner bottomTrailing{{x1, y1}, {0, -1}, {-1, 0}, br, smoothingFor(br, room(br, bl, tr), style)};
    const Corner bottomLeading{{x0, y1}, {1, 0}, {0, -1}, bl, smoothingFor(bl, room(bl, br, tl), style)};
    const Corner topLeading{{x0, y0}, {0, 1}, {1, 0}, tl, smoothingFor(tl, room(tl, tr, bl), style)};

    Path p;
    p.reserve(2 + 4 * (1 + 3)); // the move, each corner's line and three curves, the close
    p.move({x0 + topLeading.extent(), y0});
    addCorner(p, topTrailing);
    addCorner(p, bottomTrailing);
    addCorner(p, bottomLeading);
    addCorner(p, topLeading);
    p.closeSubpath();
    return p;
}

void Path::move(Point p) {
    elements_.push_back({PathElement::Kind::move, p, {}, {}});
}

void Path::addLine(Point p) {
    // A line to where the pen already is adds nothing; skipping it keeps shapes minimal.
    if (!elements_.empty()) {
        const PathElement& last = elements_.back();
        const Point pen = last.kind == PathElement::Kind::cubic ? last.p2 : last.p0;
        if (last.kind != PathElement::Kind::close && pen == p)
            return;
    }
    elements_.push_back({PathElement::Kind::line, p, {}, {}});
}

void Path::addCurve(Point c1, Point c2, Point to) {
    elements_.push_back({PathElement::Kind::cubic, c1, c2, to});
}

void Path::closeSubpath() {
    if (!elements_.empty() && elements_.back().kind != PathElement::Kind::close) {
        elements_.push_back({PathElement::Kind::close, {}, {}, {}});
    }
}

void Path::addPath(const Path& other, const AffineTransform& t) {
    for (PathElement e : other.elements_) {
        e.p0 = t.apply(e.p0);
        e.p1 = t.apply(e.p1);
        e.p2 = t.apply(e.p2);
        elements_.push_back(e);
    }
}

Rect Path::boundingRect() const {
    bool any = false;
    CGFloat minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto include = [&](Point p) {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    };
    Point current, subpathStart;
    for (const PathElement& e : elements_) {
        switch (e.kind) {
        case PathElement::Kind::move:
            subpathStart = current = e.p0;
            include(current);
            break;
        case PathElement::Kind::line:
            include(e.p0);
            current = e.p0;
            break;
        case PathElement::Kind::cubic: {
            const Point p0 = current;
            include(e.p2);
            auto visit = [&](CGFloat t) { include(cubicPoint(p0, e.p0, e.p1, e.p2, t)); };
            forEachExtremum(p0.x, e.p0.x, e.p1.x, e.p2.x, visit);
            forEachExtremum(p0.y, e.p0.y, e.p1.y, e.p2.y, visit);
            current = e.p2;
            break;
        }
        case PathElement::Kind::close:
            current = subpathStart;
            break;
        }
    }
    if (!any)
        return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Path::contains(Point p) const {
    int winding = 0;
    for (const Polygon& polygon : flatten(elements_)) {
        if (polygon.size() >= 3)
            winding += windingNumber(polygon, p);
    }
    return winding != 0;
}

Path Path::transformed(const AffineTransform& t) const {
    Path result;
    result.addPath(*this, t);
    return result;
}

} // namespace ui
