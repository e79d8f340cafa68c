#include "platform/backend/render/CairoText.h"

#include "platform/backend/render/CairoGeometry.h"
#include "platform/backend/render/CairoPaths.h"
#include "platform/backend/text/PangoTextEngine.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace backend {
namespace {

/// Lays out texts the engine's own text engine did not, and symbol glyphs. Main thread only.
PangoTextEngine& drawingEngine() {
    static PangoTextEngine engine(256);
    return engine;
}

} // namespace

void drawText(cairo_t* cr, const ui::dl::DrawText& text) {
    if (!text.layout || !isFinite(text.origin))
        return;
    const PangoTextData* data = pangoTextData(*text.layout);
    ui::TextLayoutRef remade;
    if (!data) {
        // Laid out by another engine (a test's, say): lay it out again to draw it.
        remade = drawingEngine().layout(text.layout->request);
        data = pangoTextData(*remade);
    }
    cairo_save(cr);
    setPaint(cr, text.paint);
    cairo_move_to(cr, text.origin.x - data->offsetX, text.origin.y - data->offsetY);
    pango_cairo_show_layout(cr, data->layout);
    cairo_restore(cr);
}

void drawSymbol(cairo_t* cr, const ui::dl::DrawSymbol& symbol) {
    if (symbol.glyph.empty() || !isFinite(symbol.rect) || !(symbol.pointSize > 0))
        return;
    // A font's first use at each size costs a font lookup (a millisecond or more), and a
    // window shows its symbols at many sizes: each glyph is laid out once, at one size, and
    // drawn scaled. The shared context neither hints outlines nor rounds metrics, so the
    // scaled glyph is the glyph laid out at its own size.
    ui::TextRequest request;
    request.text = symbol.glyph;
    request.font.family = symbol.fontFamily;
    request.font.pointSize = symbolLayoutPointSize;
    const auto layout = drawingEngine().layout(request);
    const PangoTextData* data = pangoTextData(*layout);
    const double factor = symbol.pointSize / symbolLayoutPointSize;
    // Centre the glyph's ink, which is what the eye lines up, in the rectangle.
    PangoRectangle ink;
    pango_layout_get_extents(data->layout, &ink, nullptr);
    const double inkMidX = (ink.x + ink.width / 2.0) / PANGO_SCALE;
    const double inkMidY = (ink.y + ink.height / 2.0) / PANGO_SCALE;
    cairo_save(cr);
    setPaint(cr, symbol.paint); // before the scale: a gradient keeps the user space it was set in
    cairo_translate(cr, symbol.rect.midX() - inkMidX * factor, symbol.rect.midY() - inkMidY * factor);
    cairo_scale(cr, factor, factor);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, data->layout);
    cairo_restore(cr);
}

} // namespace backend
