#pragma once
// Texts and symbol glyphs of a display list, laid out with Pango and drawn with Cairo.
#include "platform/views/drawing/DisplayList.h"

typedef struct _cairo cairo_t;

namespace backend {

/// Draws a text as its layout gave it. Main thread: a text laid out by another engine is laid
/// out again through the main-thread engine.
void drawText(cairo_t* cr, const ui::dl::DrawText& text);

/// Draws a symbol's glyph scaled to its point size, its ink centred in its rectangle. Main thread.
void drawSymbol(cairo_t* cr, const ui::dl::DrawSymbol& symbol);

} // namespace backend
