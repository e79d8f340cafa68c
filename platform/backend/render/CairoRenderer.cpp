#include "platform/backend/render/CairoRenderer.h"

#include "platform/backend/render/CairoEffects.h"
#include "platform/backend/render/CairoGeometry.h"
#include "platform/backend/render/CairoGroupCache.h"
#include "platform/backend/render/CairoImages.h"
#include "platform/backend/render/CairoPaths.h"
#include "platform/backend/render/CairoSolidAreas.h"
#include "platform/backend/render/CairoText.h"
#include "platform/backend/render/DamageRegion.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace backend {
namespace {

// MARK: - Drawing

class Rasteriser {
  public:
    /// `clips`: the clip shapes already in force on `cr`, which decide what groups draw.
    /// `clipsKnown`: `clips` are all the clips in force on `cr` (else there may be others).
    Rasteriser(cairo_t* cr, GroupCache& cache, std::vector<ClipShape> clips = {}, bool clipsKnown = false)
        : cr_(cr), cache_(cache), clips_(std::move(clips)), clipsKnown_(clipsKnown),
          target_(cairo_get_group_target(cr)), solids_(target_) {}

    void run(const std::vector<ui::dl::Command>& commands) {
        const auto pops = matchingPops(commands);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
                break;
            const auto skipTo = visit(commands, i, pops[i]);
            if (skipTo)
                i = *skipTo;
        }
        while (!frames_.empty())
            finishFrame();
        solids_.finish();
    }

  private:
    enum class FrameKind { state, layer, mask };
    struct Frame {
        FrameKind kind;
        const ui::dl::PushLayer* layer = nullptr;
        const ui::dl::PushMask* mask = nullptr;
        std::size_t clips = 0;       // clip shapes it added
        std::optional<GroupKey> key; // a composited group, to keep once drawn
    };

    /// Whether `bounds` (user space) lies wholly outside the clip: then drawing it shows nothing.
    bool isClippedAway(const ui::Rect& bounds) const {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
        return bounds.maxX() <= x0 || bounds.minX() >= x1 || bounds.maxY() <= y0 || bounds.minY() >= y1;
    }

    void pushClipShape(const ui::Path& path) {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        clips_.push_back({path, m});
    }

    /// The device pixels the clip in force lets through (at most the surface drawn into).
    DeviceArea clipDeviceArea() const {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
        const ui::Rect device = deviceBounds(cr_, {x0, y0, x1 - x0, y1 - y0});
        return {device.minX(), device.minY(), device.maxX(), device.maxY()};
    }

    /// Draws one command; returns the index to continue after when its subtree is skipped.
    std::optional<std::size_t> visit(const std::vector<ui::dl::Command>& commands, std::size_t i,
                                     std::size_t pop) {
        using namespace ui::dl;
        const Command& command = commands[i];
        const auto bounds = commandBounds(command);
        if (bounds && isClippedAway(*bounds))
            return std::nullopt; // drawn wholly outside the clip
        if (const auto* fill = std::get_if<FillPath>(&command); fill && fillsSolidArea(*fill))
            return std::nullopt;
        if (drawsDirectly(command))
            solids_.drawingOver(bounds ? deviceArea(*bounds, materialMargin(command)) : everywhere());
        if (const auto* fill = std::get_if<FillPath>(&command)) {
            drawFill(cr_, *fill);
        } else if (const auto* stroke = std::get_if<StrokePath>(&command)) {
            drawStroke(cr_, *stroke);
        } else if (const auto* text = std::get_if<DrawText>(&command)) {
            drawText(cr_, *text);
        } else if (const auto* image = std::get_if<DrawImage>(&command)) {
            drawImage(cr_, *image);
        } else if (const auto* symbol = std::get_if<DrawSymbol>(&command)) {
            drawSymbol(cr_, *symbol);
        } else if (const auto* clip = std::get_if<PushClip>(&command)) {
            cairo_save(cr_);
            pushClipShape(clip->path);
            if (!appendPath(cr_, clip->path))
                cairo_new_path(cr_); // an unusable clip shows nothing
            cairo_clip(cr_);
            frames_.push_back({FrameKind::state, nullptr, nullptr, 1});
        } else if (const auto* transform = std::get_if<PushTransform>(&command)) {
            if (!isInvertible(transform->transform))
                return pop; // scaled to nothing: nothing shows
            cairo_save(cr_);
            const auto& t = transform->transform;
            const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
            cairo_transform(cr_, &matrix);
            frames_.push_back({FrameKind::state});
        } else if (const auto* layer = std::get_if<PushLayer>(&command)) {
            return pushLayer(*layer, commands, i, pop);
        } else if (const auto* mask = std::get_if<PushMask>(&command)) {
            return pushMask(*mask, commands, i, pop);
        } else if (std::holds_alternative<Pop>(command)) {
            if (!frames_.empty())
                finishFrame();
        }
        return std::nullopt;
    }

    // Solid rectangles

    /// Whether `fill` is a solid rectangle of whole pixels drawn straight into the target, and
    /// was taken by the solid areas.
    bool fillsSolidArea(const ui::dl::FillPath& fill) {
        const ui::RGBA* colour = std::get_if<ui::RGBA>(&fill.paint);
        if (const auto* material = std::get_if<ui::MaterialPaint>(&fill.paint);
            material && !(material->blurRadius > 0))
            colour = &material->tint;
        if (!colour || !clipsKnown_ || cairo_get_group_target(cr_) != target_ || !isRectangle(fill.path))
            return false;
        const auto t = targetAreaOf(cr_);
        if (t[2] < 0)
            return false; // not an image surface
        auto area = solidArea(fill.path, currentMatrix());
        if (!area)
            return false;
        for (const ClipShape& clip : clips_) {
            const auto kept = isRectangle(clip.path) ? solidArea(clip.path, clip.matrix) : std::nullopt;
            if (!kept)
                return false;
            const auto inside = area->intersection(*kept);
            if (!inside)
                return true; // clipped away
            *area = *inside;
        }
        const PixelRect targetPixels{static_cast<int>(-t[0]), static_cast<int>(-t[1]), static_cast<int>(t[2]),
                                     static_cast<int>(t[3])};
        const auto drawn = area->intersection(targetPixels);
        return !drawn || solids_.fill(*drawn, *colour);
    }

    /// Whether `command` draws into the target itself (outside any group) now.
    bool drawsDirectly(const ui::dl::Command& command) const {
        using namespace ui::dl;
        const bool draws =
            std::holds_alternative<FillPath>(command) || std::holds_alternative<StrokePath>(command) ||
            std::holds_alternative<DrawText>(command) || std::holds_alternative<DrawImage>(command) ||
            std::holds_alternative<DrawSymbol>(command);
        return draws && cairo_get_group_target(cr_) == target_;
    }

    /// How far beyond its shape a material's backdrop blur reads, in user units.
    static double materialMargin(const ui::dl::Command& command) {
        const auto* fill = std::get_if<ui::dl::FillPath>(&command);
        const auto* material = fill ? std::get_if<ui::MaterialPaint>(&fill->paint) : nullptr;
        return material && material->blurRadius > 0 ? 3 * material->blurRadius + 1 : 0;
    }

    DeviceArea deviceArea(const ui::Rect& user, double margin) const {
        const ui::Rect device = deviceBounds(cr_, outset(user, margin));
        if (!isFinite(device))
            return everywhere();
        return {device.minX() - 1, device.minY() - 1, device.maxX() + 1, device.maxY() + 1};
    }

    static DeviceArea everywhere() {
        constexpr double far = 1e12;
        return {-far, -far, far, far};
    }

    cairo_matrix_t currentMatrix() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        return m;
    }

    // Layers and masks

    std::optional<std::size_t> pushLayer(const ui::dl::PushLayer& layer,
                                         const std::vector<ui::dl::Command>& commands, std::size_t i,
                                         std::size_t pop) {
        const double opacity = layerOpacity(layer);
        if (opacity <= 0)
            return pop;
        const bool hasEffects =
            layer.blurRadius > 0 || layer.shadowColor || layer.blendMode != ui::BlendMode::normal;
        if (opacity >= 1 && !hasEffects) {
            // Compositing a plain group changes nothing; save the state for the Pop instead.
            cairo_save(cr_);
            frames_.push_back({FrameKind::state});
            return std::nullopt;
        }
        const auto bounds = contentBounds(commands, i + 1, pop);
        if (!bounds)
            return pop;
        return beginGroup(outset(*bounds, effectReach(layer) + 1), commands, i, pop,
                          {FrameKind::layer, &layer});
    }

    std::optional<std::size_t> pushMask(const ui::dl::PushMask& mask,
                                        const std::vector<ui::dl::Command>& commands, std::size_t i,
                                        std::size_t pop) {
        const auto bounds = contentBounds(commands, i + 1, pop);
        if (!bounds || !mask.mask)
            return pop;
        return beginGroup(outset(*bounds, 1), commands, i, pop, {FrameKind::mask, nullptr, &mask});
    }

    /// Starts a group no larger than `bounds` (and the clip), so layers cost what they cover.
    /// A group drawn before exactly so is painted from the cache instead, and skipped.
    std::optional<std::size_t> beginGroup(const ui::Rect& bounds,
                                          const std::vector<ui::dl::Command>& commands, std::size_t push,
                                          std::size_t pop, Frame frame) {
        if (isClippedAway(bounds))
            return pop;
        if (cairo_get_group_target(cr_) == target_)
            solids_.drawingOver(deviceArea(bounds, 0)); // composited over them, or read by a blend
        cairo_save(cr_);
        cairo_rectangle(cr_, bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
        cairo_clip(cr_);
        pushClipShape(ui::Path::rect(bounds));
        cairo_matrix_t matrix;
        cairo_get_matrix(cr_, &matrix);
        const auto target = targetAreaOf(cr_);
        if (pop < commands.size()) {
            if (cairo_surface_t* kept = cache_.find(commands, push, pop, matrix, clips_, target)) {
                paintComposited(kept, frame);
                cairo_surface_destroy(kept);
                clips_.pop_back();
                cairo_restore(cr_);
                return pop;
            }
            frame.key = GroupKey{{commands.begin() + static_cast<std::ptrdiff_t>(push),
                                  commands.begin() + static_cast<std::ptrdiff_t>(pop) + 1},
                                 matrix,
                                 clips_,
                                 target,
                                 clipDeviceArea()};
        }
        frame.clips = 1;
        cairo_push_group(cr_);
        frames_.push_back(std::move(frame));
        return std::nullopt;
    }

    void finishFrame() {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        switch (frame.kind) {
        case FrameKind::state:
            cairo_restore(cr_);
            break;
        case FrameKind::layer:
        case FrameKind::mask: {
            cairo_pattern_t* content = cairo_pop_group(cr_);
            cairo_surface_t* composited = frame.kind == FrameKind::layer
                                              ? compositeLayer(cr_, *frame.layer, content)
                                              : compositeMask(*frame.mask, content);
            cairo_pattern_destroy(content);
            if (composited) {
                paintComposited(composited, frame);
                if (frame.key)
                    cache_.store(std::move(*frame.key), composited);
                cairo_surface_destroy(composited);
            }
            cairo_restore(cr_); // the clip of beginGroup
            break;
        }
        }
        clips_.resize(clips_.size() - std::min(clips_.size(), frame.clips));
    }

    /// Paints a composited group where it was drawn, with the layer's opacity and blend mode.
    void paintComposited(cairo_surface_t* composited, const Frame& frame) {
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_source_surface(cr_, composited, 0, 0);
        cairo_set_operator(cr_, frame.layer ? cairoOperator(frame.layer->blendMode) : CAIRO_OPERATOR_OVER);
        cairo_paint_with_alpha(cr_, frame.layer ? layerOpacity(*frame.layer) : 1);
        cairo_restore(cr_);
    }

    /// The group's content masked by the alpha of the mask's commands: a new reference.
    cairo_surface_t* compositeMask(const ui::dl::PushMask& mask, cairo_pattern_t* content) {
        cairo_surface_t* surface = nullptr;
        if (cairo_pattern_get_surface(content, &surface) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
            return nullptr;
        cairo_push_group(cr_);
        Rasteriser(cr_, cache_, clips_).run(mask.mask->commands);
        cairo_pattern_t* alpha = cairo_pop_group(cr_);
        // Masked in place: the content keeps what the mask's alpha lets through.
        cairo_surface_t* alphaSurface = nullptr;
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        if (cairo_pattern_get_surface(alpha, &alphaSurface) == CAIRO_STATUS_SUCCESS)
            cairo_set_source_surface(cr, alphaSurface, 0, 0);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_pattern_destroy(alpha);
        return cairo_surface_reference(surface);
    }

    static bool isInvertible(const ui::AffineTransform& t) {
        const double determinant = t.a * t.d - t.b * t.c;
        return std::isfinite(determinant) && std::abs(determinant) > 1e-12 && std::isfinite(t.tx) &&
               std::isfinite(t.ty);
    }

    cairo_t* cr_;
    GroupCache& cache_;
    std::vector<ClipShape> clips_;
    bool clipsKnown_;
    cairo_surface_t* target_; // the surface drawn into outside groups
    SolidAreas solids_;
    std::vector<Frame> frames_;
};

int pixelLength(double points, double scale) {
    const double pixels = std::ceil(points * scale - 1e-9);
    return std::isfinite(pixels) ? static_cast<int>(std::clamp(pixels, 0.0, double(maxImageSide))) : 0;
}

/// Whether the first command of `list` fills all of `area` with an opaque colour: then a
/// background beneath it would never show.
bool opensWithOpaqueFill(const ui::DisplayList& list, const ui::Rect& area) {
    const auto* fill =
        list.commands.empty() ? nullptr : std::get_if<ui::dl::FillPath>(&list.commands.front());
    const auto* colour = fill ? std::get_if<ui::RGBA>(&fill->paint) : nullptr;
    if (!colour || colour->alpha < 1)
        return false;
    return isRectangle(fill->path) && fill->path.boundingRect().intersection(area) == area;
}

void paintBackground(cairo_t* cr, const ui::DisplayList& list, std::optional<ui::RGBA> background,
                     const ui::Rect& area) {
    if (!background || opensWithOpaqueFill(list, area))
        return;
    cairo_set_source_rgba(cr, background->red, background->green, background->blue, background->alpha);
    cairo_paint(cr);
}

/// Whether the background, or else the list's first command, leaves no pixel of `area` (points)
/// as it was: then what the pixels held before never shows.
bool paintsEveryPixel(const ui::DisplayList& list, std::optional<ui::RGBA> background, const ui::Rect& area) {
    return (background && background->alpha >= 1) || opensWithOpaqueFill(list, area);
}

/// Draws `list` over `background` into `target`, an image surface holding the device pixels
/// `area`. With `unsetPixels` the surface is cleared first unless every pixel is painted anyway.
/// Draws `list` into `cr` with `groups`. `clipsKnown`: `cr` has no clip.
void drawCommands(cairo_t* cr, const ui::DisplayList& list, GroupCache& groups, bool clipsKnown) {
    const auto target = targetAreaOf(cr);
    groups.beginPass();
    cairo_save(cr);
    Rasteriser(cr, groups, {}, clipsKnown).run(list.commands);
    cairo_restore(cr);
    if (target[2] >= 0) // an image surface: its pixels are known
        groups.endPass(deviceAreaOf(target));
}

void drawInto(cairo_surface_t* target, PixelRect area, bool unsetPixels, const ui::DisplayList& list,
              double scale, std::optional<ui::RGBA> background, GroupCache& groups) {
    cairo_surface_set_device_offset(target, -area.x, -area.y);
    cairo_t* cr = cairo_create(target);
    const ui::Rect points{area.x / scale, area.y / scale, area.width / scale, area.height / scale};
    if (unsetPixels && !paintsEveryPixel(list, background, points)) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    paintBackground(cr, list, background, points);
    cairo_scale(cr, scale, scale);
    drawCommands(cr, list, groups, true);
    cairo_destroy(cr);
}

} // namespace

// MARK: - RenderCache

RenderCache::RenderCache() : groups_(std::make_unique<GroupCache>()) {}
RenderCache::~RenderCache() = default;
RenderCache::RenderCache(RenderCache&&) noexcept = default;
RenderCache& RenderCache::operator=(RenderCache&&) noexcept = default;

RenderCacheStatistics RenderCache::statistics() const {
    return groups_->statistics();
}

// MARK: - CairoRenderer

GroupCache& CairoRenderer::groupsFor(RenderCache* cache) {
    return cache ? *cache->groups_ : sharedGroupCache();
}

void CairoRenderer::draw(cairo_t* cr, const ui::DisplayList& list, RenderCache* cache) {
    drawCommands(cr, list, groupsFor(cache), false);
}

RasterImage CairoRenderer::render(const ui::DisplayList& list, ui::Size size, double scale,
                                  std::optional<ui::RGBA> background, RenderCache* cache) {
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    // Cleared by the drawing only where it may leave pixels as they were.
    RasterImage image =
        RasterImage::withPixelsUnset(pixelLength(size.width, scale), pixelLength(size.height, scale));
    renderInto(image, list, scale, background, cache);
    return image;
}

void CairoRenderer::renderInto(RasterImage& image, const ui::DisplayList& list, double scale,
                               std::optional<ui::RGBA> background, RenderCache* cache) {
    if (image.isEmpty())
        return;
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    // Cleared first unless the drawing paints every pixel, as a new image would be.
    drawInto(image.cairoSurface(), {0, 0, image.width(), image.height()}, true, list, scale, background,
             groupsFor(cache));
    cairo_surface_flush(image.cairoSurface());
}

void CairoRenderer::renderRegion(RasterImage& image, const ui::DisplayList& list, double scale,
                                 std::optional<ui::RGBA> background, PixelRect region, double margin,
                                 RenderCache* cache) {
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    const PixelRect bounds{0, 0, image.width(), image.height()};
    const auto target = region.intersection(bounds);
    if (!target)
        return;
    const ui::Rect targetPixels{double(target->x), double(target->y), double(target->width),
                                double(target->height)};
    uint8_t* pixels = image.mutableData();
    if (!effectsReach(list.commands, ui::AffineTransform::scale(scale, scale), targetPixels)) {
        // Every pixel of the region depends only on what is drawn there: it is drawn in place,
        // through a surface over the image's own pixels.
        cairo_surface_t* inPlace = cairo_image_surface_create_for_data(
            pixels + static_cast<std::ptrdiff_t>(target->y) * image.stride() + target->x * 4,
            CAIRO_FORMAT_ARGB32, target->width, target->height, image.stride());
        drawInto(inPlace, *target, true, list, scale, background, groupsFor(cache));
        cairo_surface_destroy(inPlace);
        image.markDirty();
        return;
    }
    // Drawn with a margin, so that blurs and shadows near the region's edges see what lies
    // around it; only the region itself is kept.
    const int extra = std::isfinite(margin) ? static_cast<int>(std::ceil(std::max(0.0, margin) * scale)) : 0;
    const PixelRect area = *target->outset(extra).intersection(bounds);
    RasterImage scratch = RasterImage::withPixelsUnset(area.width, area.height);
    drawInto(scratch.cairoSurface(), area, true, list, scale, background, groupsFor(cache));
    const uint8_t* from = scratch.data();
    for (int y = target->y; y < target->y + target->height; ++y)
        std::copy_n(
            from + static_cast<std::ptrdiff_t>(y - area.y) * scratch.stride() + (target->x - area.x) * 4,
            target->width * 4, pixels + static_cast<std::ptrdiff_t>(y) * image.stride() + target->x * 4);
    image.markDirty();
}

RenderCacheStatistics CairoRenderer::cacheStatistics() {
    return sharedGroupCache().statistics();
}

void CairoRenderer::clearCaches() {
    sharedGroupCache().clear();
    clearDownscaledBitmaps();
}

std::optional<PixelRect> PixelRect::intersection(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::outset(int by) const {
    return {x - by, y - by, width + 2 * by, height + 2 * by};
}

PixelRect PixelRect::covering(const ui::Rect& points, double scale) {
    const double x0 = std::floor(points.minX() * scale), y0 = std::floor(points.minY() * scale);
    const double x1 = std::ceil(points.maxX() * scale), y1 = std::ceil(points.maxY() * scale);
    auto clamped = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    return {clamped(x0), clamped(y0), clamped(x1 - x0), clamped(y1 - y0)};
}

bool writePNG(const ui::DisplayList& list, ui::Size size, double scale, const std::filesystem::path& path) {
    return CairoRenderer::render(list, size, scale).writePNG(path);
}

} // namespace backend
