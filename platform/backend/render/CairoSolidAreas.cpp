/*
 * Defers the solid, pixel-aligned rectangle fills the rasteriser hands over. `fill` records each
 * one with the exact pixel Cairo would leave, and cuts away the overlapped parts of earlier
 * records. `drawingOver` writes out the records a coming draw may touch, and `finish` writes out
 * the rest. `reach_` bounds all records, so a single test clears most draws. `solidArea` turns a
 * rectangle path into whole device pixels, or nothing when that fails.
 */
#include "platform/backend/render/CairoSolidAreas.h"

#include "platform/backend/render/CairoPaths.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace backend {
namespace {

/// The pixel that `colour` painted over a pixel `below` leaves, composited by Cairo as it
/// composites any solid fill (so with the same rounding).
uint32_t paintedPixel(const ui::RGBA& colour, uint32_t below) {
    // The 1×1 surface wraps `pixel` itself, so painting leaves the composited result there; the
    // flush makes sure it lands before the surface goes.
    uint32_t pixel = below;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixel),
                                                                   CAIRO_FORMAT_ARGB32, 1, 1, 4);
    cairo_t* cr = cairo_create(surface);
    setSourceColour(cr, colour);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return pixel;
}

} // namespace

std::optional<PixelRect> solidArea(const ui::Path& rect, const cairo_matrix_t& m) {
    // Rotation or shear would make the device shape no longer an axis-aligned rectangle.
    if (m.xy != 0 || m.yx != 0)
        return std::nullopt;
    const ui::Rect device = transformedBounds(rect.boundingRect(), {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
    const double edges[] = {device.minX(), device.minY(), device.maxX(), device.maxY()};
    // Each edge must be within 1e-6 of a whole pixel, e.g. 10.0000004 is taken as 10. An edge at
    // 10.5 refuses the fill, since its edge pixels would be only partly covered.
    for (double edge : edges)
        if (!std::isfinite(edge) || std::abs(edge - std::round(edge)) > 1e-6 || std::abs(edge) > 1e9)
            return std::nullopt;
    const int x0 = int(std::round(edges[0])), y0 = int(std::round(edges[1]));
    const int x1 = int(std::round(edges[2])), y1 = int(std::round(edges[3]));
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

bool SolidAreas::fill(const PixelRect& rect, const ui::RGBA& colour) {
    std::vector<Area> pieces;
    const bool opaque = colour.alpha >= 1;
    if (opaque) {
        // Opaque paint ignores what lies below, so the pixel is computed over zero.
        pieces.push_back({rect, paintedPixel(colour, 0), false});
    } else {
        // A translucent result depends on the pixel below, which is known only inside records. For
        // example, a 4×4 rect of which records cover 12 pixels is refused and drawn by Cairo
        // instead.
        long long known = 0;
        for (const Area& area : areas_)
            if (auto piece = area.rect.intersection(rect)) {
                pieces.push_back({*piece, paintedPixel(colour, area.pixel), false});
                known += static_cast<long long>(piece->width) * piece->height;
            }
        if (known != static_cast<long long>(rect.width) * rect.height)
            return false;
    }
    // Records stay disjoint, which the `known` count above relies on.
    std::vector<Area> kept;
    for (const Area& area : areas_)
        for (const PixelRect& part : without(area.rect, rect))
            kept.push_back({part, area.pixel, area.painted});
    kept.insert(kept.end(), pieces.begin(), pieces.end());
    areas_ = std::move(kept);
    // Past `maxAreas` every record is written out at once, which bounds the cost of splitting.
    if (areas_.size() > maxAreas)
        finish();
    measureReach();
    return true;
}

void SolidAreas::drawingOver(const DeviceArea& area) {
    // Every command drawn asks: most lie beside all the rectangles.
    if (areas_.empty() || !reach_.intersects(area))
        return;
    const std::size_t before = areas_.size();
    // Only records touching `area` are painted and dropped; the others stay deferred.
    std::erase_if(areas_, [&](const Area& a) {
        if (!deviceAreaOf(a.rect).intersects(area))
            return false;
        paint(a);
        return true;
    });
    if (areas_.size() != before)
        measureReach();
}

void SolidAreas::finish() {
    for (const Area& area : areas_)
        paint(area);
    areas_.clear();
    reach_ = {};
}

// Gives full-width bands above and below the hole, then side pieces on the overlap's rows only.
// For example, 0,0,10,10 minus 2,2,4,4 gives 0,0,10,2; 0,6,10,4; 0,2,2,4; 6,2,4,4.
std::vector<PixelRect> SolidAreas::without(const PixelRect& r, const PixelRect& hole) {
    const auto overlap = r.intersection(hole);
    if (!overlap)
        return {r};
    std::vector<PixelRect> parts;
    const int right = r.x + r.width, bottom = r.y + r.height;
    const int overlapRight = overlap->x + overlap->width, overlapBottom = overlap->y + overlap->height;
    if (overlap->y > r.y)
        parts.push_back({r.x, r.y, r.width, overlap->y - r.y});
    if (overlapBottom < bottom)
        parts.push_back({r.x, overlapBottom, r.width, bottom - overlapBottom});
    if (overlap->x > r.x)
        parts.push_back({r.x, overlap->y, overlap->x - r.x, overlap->height});
    if (overlapRight < right)
        parts.push_back({overlapRight, overlap->y, right - overlapRight, overlap->height});
    return parts;
}

void SolidAreas::measureReach() {
    reach_ = {};
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        const DeviceArea a = deviceAreaOf(areas_[i].rect);
        reach_ = i == 0 ? a
                        : DeviceArea{std::min(reach_.x0, a.x0), std::min(reach_.y0, a.y0),
                                     std::max(reach_.x1, a.x1), std::max(reach_.y1, a.y1)};
    }
}

void SolidAreas::paint(const Area& area) {
    if (area.painted)
        return;
    // Pending Cairo drawing must reach memory before bytes are written directly.
    cairo_surface_flush(target_);
    uint8_t* data = cairo_image_surface_get_data(target_);
    if (!data)
        return;
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target_, &ox, &oy);
    // The device offset maps device pixels to the surface's own: with an offset of −100, device
    // column 120 is column 20.
    const int x = area.rect.x + static_cast<int>(ox), y = area.rect.y + static_cast<int>(oy);
    const int stride = cairo_image_surface_get_stride(target_);
    for (int row = y; row < y + area.rect.height; ++row)
        std::fill_n(reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride) + x,
                    area.rect.width, area.pixel);
    cairo_surface_mark_dirty_rectangle(target_, x, y, area.rect.width, area.rect.height);
}

} // namespace backend
