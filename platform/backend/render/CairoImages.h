#pragma once
// Bitmaps of a display list drawn with Cairo. A bitmap drawn much smaller than its size is
// filtered once to that size and kept while it is drawn again so (64 MB at most, per thread).
#include "platform/views/drawing/DisplayList.h"

typedef struct _cairo cairo_t;

namespace backend {

void drawImage(cairo_t* cr, const ui::dl::DrawImage& image);

/// Forgets this thread's filtered bitmaps.
void clearDownscaledBitmaps();

} // namespace backend
