#pragma once
// The geometry the pieces of the Cairo renderer share: finite points and rectangles, the device
// pixels a user-space rectangle covers, and the surface a drawing goes into now.
#include "platform/backend/render/CairoRenderer.h"

#include <array>

typedef struct _cairo cairo_t;

namespace backend {

inline constexpr int maxImageSide = 32767; // Cairo's limit for image surfaces

bool isFinite(ui::Point p);
bool isFinite(const ui::Rect& r);

ui::Rect transformedBounds(const ui::Rect& r, const ui::AffineTransform& t);
ui::Rect outset(const ui::Rect& r, double by);

/// A rectangle in device space (the pixels of the whole image drawn, whatever part of it a
/// surface holds).
struct DeviceArea {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool intersects(const DeviceArea& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

/// The device area of whole pixels `r`.
DeviceArea deviceAreaOf(const PixelRect& r);

/// The device area a surface drawn into holds, from its device offset and size (see targetAreaOf).
DeviceArea deviceAreaOf(const std::array<double, 4>& target);

/// The device offset and size of the surface `cr` draws into now (size -1 when it is not an
/// image surface).
std::array<double, 4> targetAreaOf(cairo_t* cr);

/// The bounds in device pixels of `user`, a rectangle in the current user space of `cr`.
ui::Rect deviceBounds(cairo_t* cr, const ui::Rect& user);

/// Device pixels per user unit at the current transform of `cr`.
double deviceScale(cairo_t* cr);

} // namespace backend
