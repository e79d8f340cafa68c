/*
 * Carries out a display list's layer effects and translucent materials on Cairo image surfaces.
 * compositeLayer blurs a layer's rendered group in place and, for a shadow, paints a tinted,
 * blurred copy of its alpha beneath it. paintBlurredBackdrop replaces the area under a material
 * with a blurred, downsampled copy of what the group target holds there. effectsReach, with
 * contentBounds, walks a command list on a transform stack to tell whether any blur, shadow or
 * material could touch a given area. Radii are in points and become pixel sigmas through the
 * device scale.
 */
#include "platform/backend/render/CairoEffects.h"

#include "platform/backend/render/CairoGeometry.h"
#include "platform/backend/render/DamageRegion.h"
#include "platform/backend/render/GaussianBlur.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace backend {
namespace {

/// Gaussian blur (three box passes each way) of a whole image surface, in place.
void blurSurface(cairo_surface_t* surface, double sigma) {
    // Sigmas under a quarter pixel are skipped.
    if (sigma < 0.25 || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    // Flushing first puts pending Cairo drawing into the data; marking dirty afterwards tells
    // Cairo the pixels changed outside it.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || width == 0 || height == 0)
        return;
    gaussianBlur(data, width, height, stride, sigma);
    cairo_surface_mark_dirty(surface);
}

/// A new surface with the size and device offset of `content`, holding its alpha tinted `color`.
cairo_surface_t* shadowOf(cairo_surface_t* content, const ui::RGBA& color) {
    cairo_surface_flush(content);
    const int width = cairo_image_surface_get_width(content),
              height = cairo_image_surface_get_height(content);
    // A new image surface starts fully transparent, which is also what comes back when either
    // buffer cannot be read.
    cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(content, &ox, &oy);
    // The same device offset keeps the shadow aligned with the content.
    cairo_surface_set_device_offset(shadow, ox, oy);
    const uint8_t* source = cairo_image_surface_get_data(content);
    uint8_t* target = cairo_image_surface_get_data(shadow);
    if (!source || !target)
        return shadow;
    const int sourceStride = cairo_image_surface_get_stride(content),
              targetStride = cairo_image_surface_get_stride(shadow);
    // The tinted pixel for each of the 256 coverages.
    const double alpha = std::clamp(color.alpha, 0.0, 1.0);
    const auto channel = [&](double c) { return std::clamp(c, 0.0, 1.0) * alpha; };
    // Colours are premultiplied by the colour's alpha here and by each pixel's coverage below: for
    // (1, 0, 0, 0.5) at coverage 255, alpha and red are round(0.5 × 255) = 128, giving 0x80800000;
    // coverage 0 gives 0.
    const double r = channel(color.red), g = channel(color.green), b = channel(color.blue);
    std::array<uint32_t, 256> tinted;
    for (int a = 0; a < 256; ++a) {
        const double coverage = a / 255.0;
        const auto component = [&](double c) {
            return static_cast<uint32_t>(std::lround(c * coverage * 255));
        };
        tinted[static_cast<std::size_t>(a)] =
            (component(alpha) << 24) | (component(r) << 16) | (component(g) << 8) | component(b);
    }
    // Only each content pixel's top byte, its ARGB32 alpha, is used; rows are found by stride,
    // which can exceed width × 4.
    for (int y = 0; y < height; ++y) {
        const auto* in =
            reinterpret_cast<const uint32_t*>(source + static_cast<std::ptrdiff_t>(y) * sourceStride);
        auto* out = reinterpret_cast<uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * targetStride);
        for (int x = 0; x < width; ++x)
            out[x] = tinted[in[x] >> 24];
    }
    cairo_surface_mark_dirty(shadow);
    return shadow;
}

} // namespace

// plusLighter maps to ADD; the other modes map to the operator of the corresponding name.
cairo_operator_t cairoOperator(ui::BlendMode mode) {
    using ui::BlendMode;
    switch (mode) {
    case BlendMode::normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::softLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::hardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::hue:
        return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color:
        return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::sourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case BlendMode::destinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::destinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::plusLighter:
        return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

double layerOpacity(const ui::dl::PushLayer& layer) {
    // A NaN or infinite opacity draws the layer opaque; other values are clamped to 0 ... 1.
    return std::isfinite(layer.opacity) ? std::clamp(layer.opacity, 0.0, 1.0) : 1.0;
}

std::optional<ui::Rect> contentBounds(const std::vector<ui::dl::Command>& commands, std::size_t begin,
                                      std::size_t end) {
    struct Level {
        ui::AffineTransform transform;
        double reach = 0;
    };
    // Clips and masks push an unchanged level and limit nothing, so the bounds can exceed what
    // shows. Bounds are in the coordinates in force at begin; the result is nullopt when nothing
    // in the range draws.
    std::vector<Level> levels{{}};
    std::optional<ui::Rect> bounds;
    for (std::size_t i = begin; i < end; ++i) {
        const auto& command = commands[i];
        const Level current = levels.back();
        if (const auto* t = std::get_if<ui::dl::PushTransform>(&command)) {
            levels.push_back({current.transform.concat(t->transform), current.reach});
        } else if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command)) {
            levels.push_back({current.transform, current.reach + effectReach(*layer)});
        } else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                   std::holds_alternative<ui::dl::PushMask>(command)) {
            levels.push_back(current);
        } else if (std::holds_alternative<ui::dl::Pop>(command)) {
            if (levels.size() > 1)
                levels.pop_back();
        } else if (auto rect = commandBounds(command); rect && isFinite(*rect)) {
            const ui::Rect drawn = transformedBounds(outset(*rect, current.reach), current.transform);
            if (isFinite(drawn))
                bounds = bounds ? bounds->unionWith(drawn) : drawn;
        }
    }
    return bounds;
}

bool effectsReach(const std::vector<ui::dl::Command>& commands, const ui::AffineTransform& base,
                  const ui::Rect& area) {
    // One pixel more each way for the rounding of groups to whole pixels.
    const ui::Rect near = outset(area, 1);
    // Spread bounds that are not finite count as reaching, so an unknown extent is never taken to
    // miss the area.
    const auto reaches = [&](const ui::Rect& local, double reach, const ui::AffineTransform& t) {
        const ui::Rect device = transformedBounds(outset(local, reach + 1), t);
        return !isFinite(device) || device.intersection(near).has_value();
    };
    // pops gives each layer's extent; a layer never closed runs to the end of the list. Clips are
    // not applied, so the answer leans toward true.
    const auto pops = matchingPops(commands);
    std::vector<ui::AffineTransform> transforms{base};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& command = commands[i];
        const ui::AffineTransform current = transforms.back();
        if (const auto* t = std::get_if<ui::dl::PushTransform>(&command)) {
            transforms.push_back(current.concat(t->transform));
        } else if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command)) {
            // contentBounds starts in the layer's own coordinates, which are those around it since
            // a layer changes no transform, so current maps them.
            if (const double reach = effectReach(*layer); reach > 0)
                if (const auto bounds = contentBounds(commands, i + 1, pops[i]);
                    bounds && reaches(*bounds, reach, current))
                    return true;
            transforms.push_back(current);
        } else if (const auto* mask = std::get_if<ui::dl::PushMask>(&command)) {
            if (mask->mask && effectsReach(mask->mask->commands, current, area))
                return true;
            transforms.push_back(current);
        } else if (std::holds_alternative<ui::dl::PushClip>(command)) {
            transforms.push_back(current);
        } else if (std::holds_alternative<ui::dl::Pop>(command)) {
            if (transforms.size() > 1)
                transforms.pop_back();
        } else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
            const auto* material = std::get_if<ui::MaterialPaint>(&fill->paint);
            if (material && material->blurRadius > 0 &&
                reaches(fill->path.boundingRect(), 3 * material->blurRadius, current))
                return true;
        }
    }
    return false;
}

// Changes the image surface behind the group's pattern in place and returns a new reference to it,
// which the caller must destroy; the result is nullptr when the pattern holds no image surface.
cairo_surface_t* compositeLayer(cairo_t* cr, const ui::dl::PushLayer& layer, cairo_pattern_t* content) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(content, &surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    // Example: a 16-point shadow radius at scale 2 blurs with sigma 32.
    const double scale = deviceScale(cr);
    if (layer.blurRadius > 0)
        blurSurface(surface, layer.blurRadius * scale);
    if (!layer.shadowColor || !isFinite(layer.shadowOffset))
        return cairo_surface_reference(surface);
    // The shadow is cut from the already blurred content, so a blurred layer also casts a softer
    // shadow.
    cairo_surface_t* shadow = shadowOf(surface, *layer.shadowColor);
    blurSurface(shadow, std::max(0.0, layer.shadowRadius) * scale);
    // The shadow beneath the content, as one picture, so the opacity and the blend mode
    // apply to them together (and it is kept as one).
    double dx = layer.shadowOffset.x, dy = layer.shadowOffset.y;
    // The offset in points goes through the current transform's scale and rotation to device
    // pixels.
    cairo_user_to_device_distance(cr, &dx, &dy);
    cairo_t* beneath = cairo_create(surface);
    // DEST_OVER lays the shadow behind the content, so it shows only where the content is
    // transparent or partly so.
    cairo_set_operator(beneath, CAIRO_OPERATOR_DEST_OVER);
    cairo_set_source_surface(beneath, shadow, dx, dy);
    cairo_paint(beneath);
    cairo_destroy(beneath);
    cairo_surface_destroy(shadow);
    return cairo_surface_reference(surface);
}

void paintBlurredBackdrop(cairo_t* cr, double radius) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const double sigma = radius * deviceScale(cr);
    // Example: a 20-point radius at scale 2 gives sigma 40, a 120-pixel margin and, below, a step
    // of clamp(6, 1, 8) = 6.
    const double margin = std::ceil(3 * sigma);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    // The clip in device pixels bounds what is painted; with the target placed by its device
    // offset, a clip wholly outside the surface paints nothing.
    const ui::Rect clip = deviceBounds(cr, {x0, y0, x1 - x0, y1 - y0});
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    const ui::Rect targetArea{-ox, -oy, double(cairo_image_surface_get_width(target)),
                              double(cairo_image_surface_get_height(target))};
    const auto shown = clip.intersection(targetArea);
    if (!shown)
        return;
    // Beyond the target's edges the backdrop goes on as its edge pixels do, so that a material
    // at a window's edge does not fade into the nothing outside the window.
    // The backdrop is blurred at a fraction of its resolution (a blur this wide loses nothing
    // there), on a grid fixed to the target, so that redrawing part of a window gives the same
    // pixels as redrawing all of it.
    const int step = std::clamp(int(sigma / 6), 1, 8);
    const ui::Rect area = outset(*shown, margin + 2 * step);
    // Left and top snap down to multiples of step, so backdrop pixels fall on the same grid
    // whatever part is redrawn; width and height count downscaled pixels, rounded up.
    const int left = int(std::floor(area.minX() / step)) * step;
    const int top = int(std::floor(area.minY() / step)) * step;
    const int width = int(std::ceil((area.maxX() - left) / step));
    const int height = int(std::ceil((area.maxY() - top) / step));
    cairo_surface_t* backdrop = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* copy = cairo_create(backdrop);
    cairo_surface_flush(target);
    // Backdrop pixel u samples the target at left + u × step; PAD repeats the target's edge pixels
    // past its bounds.
    cairo_scale(copy, 1.0 / step, 1.0 / step);
    cairo_set_source_surface(copy, target, -left, -top);
    cairo_pattern_set_extend(cairo_get_source(copy), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(copy), CAIRO_FILTER_GOOD);
    // SOURCE copies rather than blends, keeping the target's alpha as it is.
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_paint(copy);
    cairo_destroy(copy);
    blurSurface(backdrop, sigma / step);
    cairo_save(cr);
    // Back in device space, the same offset and step scale map the backdrop onto the pixels it
    // came from, stretched with bilinear filtering.
    cairo_identity_matrix(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, step, step);
    cairo_set_source_surface(cr, backdrop, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Within the clip the blurred backdrop replaces the group's pixels rather than being laid over
    // them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // Restoring brings back the caller's transform, source and operator for later commands.
    cairo_restore(cr);
    cairo_surface_destroy(backdrop);
}

} // namespace backend
