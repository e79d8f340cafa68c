#pragma once
// Paths, paints, fills and strokes of a display list, drawn with Cairo.
#include "platform/views/drawing/DisplayList.h"

typedef struct _cairo cairo_t;

namespace backend {

/// Sets the source of `cr` to a colour as every fill of the renderer does: components clamped
/// into 0 ... 1, anything not finite as 0.
void setSourceColour(cairo_t* cr, const ui::RGBA& c);

/// Sets the source of `cr` to `paint` (a material paints its tint).
void setPaint(cairo_t* cr, const ui::Paint& paint);

/// Makes `path` the current path of `cr`; false (and an empty path) when a point is not finite.
bool appendPath(cairo_t* cr, const ui::Path& path);

/// Whether `path` is an axis-aligned rectangle: its corners are all on its bounding box's corners.
bool isRectangle(const ui::Path& path);

/// Fills a path with its paint; a material blurs its backdrop first.
void drawFill(cairo_t* cr, const ui::dl::FillPath& fill);
void drawStroke(cairo_t* cr, const ui::dl::StrokePath& stroke);

} // namespace backend
