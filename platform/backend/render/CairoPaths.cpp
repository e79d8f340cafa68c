/*
 * Turns display-list paints, paths, fills and strokes into Cairo state and drawing calls. drawFill
 * and drawStroke wrap their work in save and restore, so clip, source, fill rule and stroke
 * settings do not leak to later commands. appendPath checks every point before emitting any, and
 * returns false instead of building a partial path. A material fill clips to its path, blurs the
 * backdrop under it, then paints the tint on top.
 */
#include "platform/backend/render/CairoPaths.h"

#include "platform/backend/render/CairoEffects.h"
#include "platform/backend/render/CairoGeometry.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace backend {
namespace {

void setGradient(cairo_t* cr, const ui::LinearGradientPaint& gradient) {
    // An unusable gradient paints fully transparent.
    if (gradient.stops.empty() || !isFinite(gradient.start) || !isFinite(gradient.end)) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        return;
    }
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(gradient.start.x, gradient.start.y, gradient.end.x, gradient.end.y);
    // The copy is sorted, leaving the display list untouched. A stable sort keeps stops at equal
    // locations in their given order: red then blue both at 0.5 give a hard edge from red to blue.
    auto stops = gradient.stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.location < b.location; });
    for (const auto& stop : stops) {
        const auto& c = stop.color;
        // A non-finite location becomes 0, and others are clamped into 0 ... 1.
        const double location = std::isfinite(stop.location) ? std::clamp(stop.location, 0.0, 1.0) : 0.0;
        cairo_pattern_add_color_stop_rgba(pattern, location, c.red, c.green, c.blue,
                                          std::clamp(c.alpha, 0.0, 1.0));
    }
    // PAD repeats the end colours beyond the start and end points.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    // cairo_set_source holds its own reference, so this one is released here.
    cairo_pattern_destroy(pattern);
}

void setDash(cairo_t* cr, const ui::StrokeStyle& style) {
    // Cairo refuses negative lengths and an all-zero pattern; such a dash draws solid.
    const bool valid = !style.dash.empty() && std::all_of(style.dash.begin(), style.dash.end(), [](double d) {
        return d >= 0 && std::isfinite(d);
    }) && std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d > 0; });
    // An invalid dash such as {0, 0} or {4, -1} leaves the context's current dash in place.
    if (valid)
        cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()),
                       std::isfinite(style.dashPhase) ? style.dashPhase : 0);
}

} // namespace

void setSourceColour(cairo_t* cr, const ui::RGBA& c) {
    // NaN and infinities become 0, and other values are clamped into 0 ... 1.
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    cairo_set_source_rgba(cr, unit(c.red), unit(c.green), unit(c.blue), unit(c.alpha));
}

void setPaint(cairo_t* cr, const ui::Paint& paint) {
    // A material reached through here gets only its tint; drawFill alone does the backdrop blur.
    if (const auto* color = std::get_if<ui::RGBA>(&paint)) {
        setSourceColour(cr, *color);
    } else if (const auto* gradient = std::get_if<ui::LinearGradientPaint>(&paint)) {
        setGradient(cr, *gradient);
    } else if (const auto* material = std::get_if<ui::MaterialPaint>(&paint)) {
        setSourceColour(cr, material->tint);
    }
}

bool appendPath(cairo_t* cr, const ui::Path& path) {
    // The path is cleared even when rejected, so a rejected path leaves nothing to fill or stroke.
    cairo_new_path(cr);
    // Points p1 and p2 are only checked for cubics, the only kind that uses them.
    for (const auto& e : path.elements())
        if (!isFinite(e.p0) ||
            (e.kind == ui::PathElement::Kind::cubic && (!isFinite(e.p1) || !isFinite(e.p2))))
            return false;
    for (const auto& e : path.elements()) {
        switch (e.kind) {
        case ui::PathElement::Kind::move:
            cairo_move_to(cr, e.p0.x, e.p0.y);
            break;
        case ui::PathElement::Kind::line:
            cairo_line_to(cr, e.p0.x, e.p0.y);
            break;
        case ui::PathElement::Kind::cubic:
            cairo_curve_to(cr, e.p0.x, e.p0.y, e.p1.x, e.p1.y, e.p2.x, e.p2.y);
            break;
        case ui::PathElement::Kind::close:
            cairo_close_path(cr);
            break;
        }
    }
    return true;
}

// A path is taken as a rectangle when it has five elements and each non-close point lies on the x
// and y edges of its bounds. For example: move(0,0), line(10,0), line(10,5), line(0,5), close.
bool isRectangle(const ui::Path& path) {
    const auto& elements = path.elements();
    const ui::Rect box = path.boundingRect();
    return elements.size() == 5 && std::all_of(elements.begin(), elements.end(), [&](const auto& e) {
               return e.kind == ui::PathElement::Kind::close ||
                      (e.kind != ui::PathElement::Kind::cubic &&
                       (e.p0.x == box.minX() || e.p0.x == box.maxX()) &&
                       (e.p0.y == box.minY() || e.p0.y == box.maxY()));
           });
}

void drawFill(cairo_t* cr, const ui::dl::FillPath& fill) {
    if (fill.path.isEmpty())
        return;
    cairo_save(cr);
    cairo_set_fill_rule(cr, fill.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (appendPath(cr, fill.path)) {
        if (const auto* material = std::get_if<ui::MaterialPaint>(&fill.paint)) {
            // cairo_clip consumes the path, and the paints below fill exactly its shape.
            cairo_clip(cr);
            // The backdrop is blurred before the tint so that the tint composites over the blurred
            // pixels.
            if (material->blurRadius > 0)
                paintBlurredBackdrop(cr, material->blurRadius);
            setSourceColour(cr, material->tint);
            cairo_paint(cr);
        } else {
            setPaint(cr, fill.paint);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void drawStroke(cairo_t* cr, const ui::dl::StrokePath& stroke) {
    const auto& style = stroke.style;
    // Writing !(lineWidth > 0) also rejects NaN.
    if (stroke.path.isEmpty() || !(style.lineWidth > 0) || !std::isfinite(style.lineWidth))
        return;
    cairo_save(cr);
    cairo_set_line_width(cr, style.lineWidth);
    // Any cap other than round or square becomes butt. Likewise, any join other than round or
    // bevel becomes miter.
    cairo_set_line_cap(cr, style.lineCap == ui::LineCap::round    ? CAIRO_LINE_CAP_ROUND
                           : style.lineCap == ui::LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                  : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, style.lineJoin == ui::LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                            : style.lineJoin == ui::LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                    : CAIRO_LINE_JOIN_MITER);
    // The miter limit is raised to at least 1, and a non-finite limit becomes 10.
    cairo_set_miter_limit(cr, std::isfinite(style.miterLimit) ? std::max(1.0, style.miterLimit) : 10.0);
    setDash(cr, style);
    setPaint(cr, stroke.paint);
    if (appendPath(cr, stroke.path))
        cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace backend
