/*
 * Converts between user space, device pixels and the surface now drawn into. targetAreaOf reads
 * the device offset and size of the current group target, and deviceAreaOf turns that into the
 * device pixels the surface holds.
 */
#include "platform/backend/render/CairoGeometry.h"

#include <cairo.h>

#include <cmath>

namespace backend {

bool isFinite(ui::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
bool isFinite(const ui::Rect& r) {
    return isFinite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

ui::Rect transformedBounds(const ui::Rect& r, const ui::AffineTransform& t) {
    return t.apply(r);
}

ui::Rect outset(const ui::Rect& r, double by) {
    return {r.minX() - by, r.minY() - by, r.width() + 2 * by, r.height() + 2 * by};
}

DeviceArea deviceAreaOf(const PixelRect& r) {
    return {double(r.x), double(r.y), double(r.x + r.width), double(r.y + r.height)};
}

// A device offset maps device pixels onto the surface, so the surface starts at its negation:
// offset (-100, -50) and size 200 x 80 give the area (100, 50) to (300, 130).
DeviceArea deviceAreaOf(const std::array<double, 4>& target) {
    return {-target[0], -target[1], -target[0] + target[2], -target[1] + target[3]};
}

std::array<double, 4> targetAreaOf(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    // A size of -1 marks a surface other than an image; covers() in the group cache tests for it.
    const bool image = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE;
    return {ox, oy, image ? double(cairo_image_surface_get_width(target)) : -1,
            image ? double(cairo_image_surface_get_height(target)) : -1};
}

ui::Rect deviceBounds(cairo_t* cr, const ui::Rect& user) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return transformedBounds(user, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
}

double deviceScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The square root of the determinant is the mean scale: scale(2, 3) gives √6 ≈ 2.45. A
    // degenerate or non-finite matrix yields 1, so callers always get a positive factor.
    const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

} // namespace backend
