#include "platform/backend/render/CairoRenderer.h"

#include "platform/backend/render/DamageRegion.h"
#include "platform/backend/render/GaussianBlur.h"
#include "platform/backend/text/PangoTextEngine.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <list>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace backend {
namespace {

constexpr int maxImageSide = 32767; // Cairo's limit for image surfaces

bool isFinite(ui::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
bool isFinite(const ui::Rect& r) {
    return isFinite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// MARK: - Blur

/// Gaussian blur (three box passes each way) of a whole image surface, in place.
void blurSurface(cairo_surface_t* surface, double sigma) {
    if (sigma < 0.25 || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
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
    cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(content, &ox, &oy);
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

// MARK: - Bounds of commands, to size layer groups

ui::Rect transformedBounds(const ui::Rect& r, const ui::AffineTransform& t) {
    return t.apply(r);
}

ui::Rect outset(const ui::Rect& r, double by) {
    return {r.minX() - by, r.minY() - by, r.width() + 2 * by, r.height() + 2 * by};
}

/// The Cairo operator that composites a layer with `mode`.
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

/// The bounds, in the coordinates in force at `begin`, of what commands [begin, end) draw.
std::optional<ui::Rect> contentBounds(const std::vector<ui::dl::Command>& commands, std::size_t begin,
                                      std::size_t end) {
    struct Level {
        ui::AffineTransform transform;
        double reach = 0;
    };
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

/// Whether `path` is an axis-aligned rectangle: its corners are all on its bounding box's corners.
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

/// Whether what `commands` draw through `base` (their points to device pixels) near `area`
/// (device pixels) depends on what they draw outside it: a layer's blur or shadow, or the
/// backdrop blur of a material, that reaches into it. Clips are left out, which only errs
/// towards yes.
bool effectsReach(const std::vector<ui::dl::Command>& commands, const ui::AffineTransform& base,
                  const ui::Rect& area) {
    // One pixel more each way for the rounding of groups to whole pixels.
    const ui::Rect near = outset(area, 1);
    const auto reaches = [&](const ui::Rect& local, double reach, const ui::AffineTransform& t) {
        const ui::Rect device = transformedBounds(outset(local, reach + 1), t);
        return !isFinite(device) || device.intersection(near).has_value();
    };
    const auto pops = matchingPops(commands);
    std::vector<ui::AffineTransform> transforms{base};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& command = commands[i];
        const ui::AffineTransform current = transforms.back();
        if (const auto* t = std::get_if<ui::dl::PushTransform>(&command)) {
            transforms.push_back(current.concat(t->transform));
        } else if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command)) {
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

// MARK: - Bitmaps

/// A surface over a bitmap's own pixels. Cairo only reads a source surface, so the const
/// pixels are safe to lend it.
cairo_surface_t* borrowedSurface(const ui::Bitmap& bitmap) {
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.pixels.data()));
    return cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height,
                                               bitmap.width * 4);
}

/// Bitmaps filtered down to the size they are drawn at, kept while they are drawn again at that
/// size (icons in a grid, frame after frame). Bounded by bytes, least recently used out first.
/// A bitmap is known by its address while it lives: an entry whose bitmap is gone is stale.
class DownscaledBitmaps {
  public:
    /// A new reference to the bitmap filtered to `width` x `height` pixels.
    cairo_surface_t* surface(const ui::BitmapRef& bitmap, int width, int height) {
        const Key key{bitmap.get(), width, height};
        if (auto found = index_.find(key); found != index_.end()) {
            if (found->second->bitmap.lock() == bitmap) {
                entries_.splice(entries_.begin(), entries_, found->second);
                return cairo_surface_reference(found->second->surface);
            }
            erase(found->second);
        }
        cairo_surface_t* scaled = filtered(*bitmap, width, height);
        entries_.push_front({key, bitmap, scaled});
        index_[key] = entries_.begin();
        bytes_ += static_cast<std::size_t>(width) * height * 4;
        while (bytes_ > budget && entries_.size() > 1)
            erase(std::prev(entries_.end()));
        return cairo_surface_reference(scaled);
    }

    ~DownscaledBitmaps() { clear(); }

    void clear() {
        while (!entries_.empty())
            erase(entries_.begin());
    }

  private:
    static constexpr std::size_t budget = 64 * 1024 * 1024;
    struct Key {
        const ui::Bitmap* bitmap;
        int width, height;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>{}(k.bitmap) ^ (std::size_t(k.width) << 20) ^ std::size_t(k.height);
        }
    };
    struct Entry {
        Key key;
        std::weak_ptr<const ui::Bitmap> bitmap;
        cairo_surface_t* surface;
    };

    static cairo_surface_t* filtered(const ui::Bitmap& bitmap, int width, int height) {
        cairo_surface_t* source = borrowedSurface(bitmap);
        cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(scaled);
        cairo_scale(cr, double(width) / bitmap.width, double(height) / bitmap.height);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(source);
        return scaled;
    }

    void erase(std::list<Entry>::iterator entry) {
        bytes_ -= static_cast<std::size_t>(entry->key.width) * entry->key.height * 4;
        cairo_surface_destroy(entry->surface);
        index_.erase(entry->key);
        entries_.erase(entry);
    }

    std::list<Entry> entries_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    std::size_t bytes_ = 0;
};

/// One cache per thread, so a renderer on any thread needs no lock.
DownscaledBitmaps& downscaledBitmaps() {
    thread_local DownscaledBitmaps cache;
    return cache;
}

// MARK: - Composited groups

/// A clip in force while a group is drawn: its shape and the transform it was set under.
struct ClipShape {
    ui::Path path;
    cairo_matrix_t matrix;
};

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

bool sameClips(const std::vector<ClipShape>& a, const std::vector<ClipShape>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return sameMatrix(x.matrix, y.matrix) && x.path == y.path;
           });
}

/// A rectangle in device space (the pixels of the whole image drawn, whatever part of it a
/// surface holds).
struct DeviceArea {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool intersects(const DeviceArea& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

/// The device area of whole pixels `r`.
DeviceArea deviceAreaOf(const PixelRect& r) {
    return {double(r.x), double(r.y), double(r.x + r.width), double(r.y + r.height)};
}

/// The device area a surface drawn into holds, from its device offset and size (see targetAreaOf).
DeviceArea deviceAreaOf(const std::array<double, 4>& target) {
    return {-target[0], -target[1], -target[0] + target[2], -target[1] + target[3]};
}

/// The device offset and size of the surface `cr` draws into now (size -1 when it is not an
/// image surface).
std::array<double, 4> targetAreaOf(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    const bool image = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE;
    return {ox, oy, image ? double(cairo_image_surface_get_width(target)) : -1,
            image ? double(cairo_image_surface_get_height(target)) : -1};
}

/// Whether a group drawn into `kept` shows all that one drawn into `wanted` would: the same
/// commands clipped to a larger surface give the same pixels where both reach (a region drawn
/// again keeps only pixels its margin already made right).
bool covers(const std::array<double, 4>& kept, const std::array<double, 4>& wanted) {
    if (kept == wanted)
        return true;
    if (kept[2] < 0 || wanted[2] < 0)
        return false; // not image surfaces: only the same one will do
    const DeviceArea k = deviceAreaOf(kept), w = deviceAreaOf(wanted);
    return k.x0 <= w.x0 && k.y0 <= w.y0 && k.x1 >= w.x1 && k.y1 >= w.y1;
}

/// What decides the pixels of a composited group (a layer with effects or opacity, a masked
/// group): its commands, the transform, the clips around it, and where it lands in the target.
struct GroupKey {
    std::vector<ui::dl::Command> commands; // from the push through its Pop
    cairo_matrix_t matrix;
    std::vector<ClipShape> clips;
    std::array<double, 4> target; // device offset and size of the surface drawn into
    DeviceArea reach;             // the device pixels the composited group covers

    bool matches(const std::vector<ui::dl::Command>& list, std::size_t push, std::size_t pop,
                 const cairo_matrix_t& m, const std::vector<ClipShape>& c,
                 const std::array<double, 4>& t) const {
        if (commands.size() != pop - push + 1 || !covers(target, t) || !sameMatrix(matrix, m) ||
            !sameClips(clips, c))
            return false;
        for (std::size_t i = 0; i < commands.size(); ++i)
            if (!sameCommand(commands[i], list[push + i]))
                return false;
        return true;
    }
};

} // namespace

/// Groups as they were composited, shadows and blurs done, kept while they are drawn again
/// unchanged (a window redrawn after a hover keeps all its other groups). Only what is still on
/// screen is kept: a pass that draws over a kept group's pixels without using it shows that the
/// group is gone or changed there. After a few such passes in a row it is dropped; until then a
/// group that comes back (the look of a control hovered again) is still found. Bounded by bytes
/// as well, least recently used out first.
class GroupCache {
  public:
    ~GroupCache() { clear(); }

    /// A pass draws into `drawn` (device space); groups used or made in it are marked.
    void beginPass() { ++pass_; }
    /// Counts a miss for each group under `drawn` that the pass just ended did not use, and
    /// drops those that missed too many passes in a row.
    void endPass(const DeviceArea& drawn) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            const auto next = std::next(it);
            if (it->pass != pass_ && it->key.reach.intersects(drawn) &&
                ++it->missedPasses >= passesMissedToDrop)
                erase(it);
            it = next;
        }
    }

    /// A new reference to the group's composited surface, or nullptr.
    cairo_surface_t* find(const std::vector<ui::dl::Command>& list, std::size_t push, std::size_t pop,
                          const cairo_matrix_t& m, const std::vector<ClipShape>& c,
                          const std::array<double, 4>& t) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!it->key.matches(list, push, pop, m, c, t))
                continue;
            it->pass = pass_;
            it->missedPasses = 0;
            entries_.splice(entries_.begin(), entries_, it);
            ++statistics_.groupHits;
            return cairo_surface_reference(entries_.front().surface);
        }
        ++statistics_.groupMisses;
        return nullptr;
    }

    void store(GroupKey key, cairo_surface_t* surface) {
        const std::size_t bytes = sizeOf(surface);
        if (bytes > budget / 4)
            return; // a group this large would push out everything else
        entries_.push_front({std::move(key), cairo_surface_reference(surface), bytes, pass_});
        bytes_ += bytes;
        while (bytes_ > budget || entries_.size() > maxEntries)
            erase(std::prev(entries_.end()));
    }

    void clear() {
        while (!entries_.empty())
            erase(entries_.begin());
    }

    RenderCacheStatistics statistics() const {
        RenderCacheStatistics s = statistics_;
        s.groupBytes = bytes_;
        return s;
    }

  private:
    static constexpr std::size_t budget = 48 * 1024 * 1024;
    static constexpr std::size_t maxEntries = 256;
    struct Entry {
        GroupKey key;
        cairo_surface_t* surface;
        std::size_t bytes;
        std::uint64_t pass;   // the last pass that used it
        int missedPasses = 0; // passes in a row that drew over it without it
    };
    static constexpr int passesMissedToDrop = 3;

    static std::size_t sizeOf(cairo_surface_t* surface) {
        return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
               static_cast<std::size_t>(cairo_image_surface_get_height(surface));
    }

    void erase(std::list<Entry>::iterator entry) {
        bytes_ -= entry->bytes;
        cairo_surface_destroy(entry->surface);
        entries_.erase(entry);
    }

    std::list<Entry> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t pass_ = 0;
    RenderCacheStatistics statistics_;
};

namespace {

/// The cache of drawings that have none of their own, one per thread so that a renderer on any
/// thread needs no lock.
GroupCache& sharedGroupCache() {
    thread_local GroupCache cache;
    return cache;
}

// MARK: - Solid rectangles

/// Sets the source of `cr` to a colour as every fill of the renderer does: components clamped
/// into 0 ... 1, anything not finite as 0.
void setSourceColour(cairo_t* cr, const ui::RGBA& c) {
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    cairo_set_source_rgba(cr, unit(c.red), unit(c.green), unit(c.blue), unit(c.alpha));
}

/// The pixel that `colour` painted over a pixel `below` leaves, composited by Cairo as it
/// composites any solid fill (so with the same rounding).
uint32_t paintedPixel(const ui::RGBA& colour, uint32_t below) {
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

/// Rectangles of an image surface (device pixels) each known to hold one colour, apart from
/// one another. A solid rectangle drawn over known ones takes the colours it makes there
/// without blending a pixel, and one drawn over wholly (the window's background beneath the
/// sidebar's and the content's materials) is never painted: a rectangle stays pending until
/// something else may draw over it or read it, or the drawing ends.
class SolidAreas {
  public:
    explicit SolidAreas(cairo_surface_t* target) : target_(target) {}

    /// Takes a rectangle `colour` over `rect` (whole device pixels on the target, all of them
    /// drawn); false when the colours beneath it are not all known, and the caller draws it.
    bool fill(const PixelRect& rect, const ui::RGBA& colour) {
        std::vector<Area> pieces;
        const bool opaque = colour.alpha >= 1;
        if (opaque) {
            pieces.push_back({rect, paintedPixel(colour, 0), false});
        } else {
            long long known = 0;
            for (const Area& area : areas_)
                if (auto piece = area.rect.intersection(rect)) {
                    pieces.push_back({*piece, paintedPixel(colour, area.pixel), false});
                    known += static_cast<long long>(piece->width) * piece->height;
                }
            if (known != static_cast<long long>(rect.width) * rect.height)
                return false;
        }
        std::vector<Area> kept;
        for (const Area& area : areas_)
            for (const PixelRect& part : without(area.rect, rect))
                kept.push_back({part, area.pixel, area.painted});
        kept.insert(kept.end(), pieces.begin(), pieces.end());
        areas_ = std::move(kept);
        if (areas_.size() > maxAreas)
            finish();
        measureReach();
        return true;
    }

    /// Before a drawing that may change or read the pixels of `area`: paints the pending
    /// rectangles there and forgets them.
    void drawingOver(const DeviceArea& area) {
        // Every command drawn asks: most lie beside all the rectangles.
        if (areas_.empty() || !reach_.intersects(area))
            return;
        const std::size_t before = areas_.size();
        std::erase_if(areas_, [&](const Area& a) {
            if (!deviceAreaOf(a.rect).intersects(area))
                return false;
            paint(a);
            return true;
        });
        if (areas_.size() != before)
            measureReach();
    }

    /// Paints every pending rectangle.
    void finish() {
        for (const Area& area : areas_)
            paint(area);
        areas_.clear();
        reach_ = {};
    }

  private:
    static constexpr std::size_t maxAreas = 64;
    struct Area {
        PixelRect rect;
        uint32_t pixel;
        bool painted;
    };

    /// The parts of `r` outside `hole`.
    static std::vector<PixelRect> without(const PixelRect& r, const PixelRect& hole) {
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

    /// The least area holding every rectangle.
    void measureReach() {
        reach_ = {};
        for (std::size_t i = 0; i < areas_.size(); ++i) {
            const DeviceArea a = deviceAreaOf(areas_[i].rect);
            reach_ = i == 0 ? a
                            : DeviceArea{std::min(reach_.x0, a.x0), std::min(reach_.y0, a.y0),
                                         std::max(reach_.x1, a.x1), std::max(reach_.y1, a.y1)};
        }
    }

    void paint(const Area& area) {
        if (area.painted)
            return;
        cairo_surface_flush(target_);
        uint8_t* data = cairo_image_surface_get_data(target_);
        if (!data)
            return;
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset(target_, &ox, &oy);
        const int x = area.rect.x + static_cast<int>(ox), y = area.rect.y + static_cast<int>(oy);
        const int stride = cairo_image_surface_get_stride(target_);
        for (int row = y; row < y + area.rect.height; ++row)
            std::fill_n(reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride) + x,
                        area.rect.width, area.pixel);
        cairo_surface_mark_dirty_rectangle(target_, x, y, area.rect.width, area.rect.height);
    }

    cairo_surface_t* target_;
    std::vector<Area> areas_;
    DeviceArea reach_; // holds every rectangle of `areas_`
};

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
        const ui::Rect device = deviceBounds({x0, y0, x1 - x0, y1 - y0});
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
            drawFill(*fill);
        } else if (const auto* stroke = std::get_if<StrokePath>(&command)) {
            drawStroke(*stroke);
        } else if (const auto* text = std::get_if<DrawText>(&command)) {
            drawText(*text);
        } else if (const auto* image = std::get_if<DrawImage>(&command)) {
            drawImage(*image);
        } else if (const auto* symbol = std::get_if<DrawSymbol>(&command)) {
            drawSymbol(*symbol);
        } else if (const auto* clip = std::get_if<PushClip>(&command)) {
            cairo_save(cr_);
            pushClipShape(clip->path);
            if (!appendPath(clip->path))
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

    /// The whole device pixels `rect` (user space under `m`) covers, when it covers whole pixels
    /// only and `m` neither rotates nor skews.
    static std::optional<PixelRect> solidArea(const ui::Path& rect, const cairo_matrix_t& m) {
        if (m.xy != 0 || m.yx != 0)
            return std::nullopt;
        const ui::Rect device = transformedBounds(rect.boundingRect(), {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
        const double edges[] = {device.minX(), device.minY(), device.maxX(), device.maxY()};
        for (double edge : edges)
            if (!std::isfinite(edge) || std::abs(edge - std::round(edge)) > 1e-6 || std::abs(edge) > 1e9)
                return std::nullopt;
        const int x0 = int(std::round(edges[0])), y0 = int(std::round(edges[1]));
        const int x1 = int(std::round(edges[2])), y1 = int(std::round(edges[3]));
        if (x1 <= x0 || y1 <= y0)
            return std::nullopt;
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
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
        const ui::Rect device = deviceBounds(outset(user, margin));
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

    // Paint

    void setPaint(const ui::Paint& paint) {
        if (const auto* color = std::get_if<ui::RGBA>(&paint)) {
            setColor(*color);
        } else if (const auto* gradient = std::get_if<ui::LinearGradientPaint>(&paint)) {
            setGradient(*gradient);
        } else if (const auto* material = std::get_if<ui::MaterialPaint>(&paint)) {
            setColor(material->tint);
        }
    }

    void setColor(const ui::RGBA& c) { setSourceColour(cr_, c); }

    void setGradient(const ui::LinearGradientPaint& gradient) {
        if (gradient.stops.empty() || !isFinite(gradient.start) || !isFinite(gradient.end)) {
            cairo_set_source_rgba(cr_, 0, 0, 0, 0);
            return;
        }
        cairo_pattern_t* pattern =
            cairo_pattern_create_linear(gradient.start.x, gradient.start.y, gradient.end.x, gradient.end.y);
        auto stops = gradient.stops;
        std::stable_sort(stops.begin(), stops.end(),
                         [](const auto& a, const auto& b) { return a.location < b.location; });
        for (const auto& stop : stops) {
            const auto& c = stop.color;
            const double location = std::isfinite(stop.location) ? std::clamp(stop.location, 0.0, 1.0) : 0.0;
            cairo_pattern_add_color_stop_rgba(pattern, location, c.red, c.green, c.blue,
                                              std::clamp(c.alpha, 0.0, 1.0));
        }
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr_, pattern);
        cairo_pattern_destroy(pattern);
    }

    // Shapes

    bool appendPath(const ui::Path& path) {
        cairo_new_path(cr_);
        for (const auto& e : path.elements())
            if (!isFinite(e.p0) ||
                (e.kind == ui::PathElement::Kind::cubic && (!isFinite(e.p1) || !isFinite(e.p2))))
                return false;
        for (const auto& e : path.elements()) {
            switch (e.kind) {
            case ui::PathElement::Kind::move:
                cairo_move_to(cr_, e.p0.x, e.p0.y);
                break;
            case ui::PathElement::Kind::line:
                cairo_line_to(cr_, e.p0.x, e.p0.y);
                break;
            case ui::PathElement::Kind::cubic:
                cairo_curve_to(cr_, e.p0.x, e.p0.y, e.p1.x, e.p1.y, e.p2.x, e.p2.y);
                break;
            case ui::PathElement::Kind::close:
                cairo_close_path(cr_);
                break;
            }
        }
        return true;
    }

    void drawFill(const ui::dl::FillPath& fill) {
        if (fill.path.isEmpty())
            return;
        cairo_save(cr_);
        cairo_set_fill_rule(cr_, fill.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        if (appendPath(fill.path)) {
            if (const auto* material = std::get_if<ui::MaterialPaint>(&fill.paint)) {
                cairo_clip(cr_);
                if (material->blurRadius > 0)
                    paintBlurredBackdrop(material->blurRadius);
                setColor(material->tint);
                cairo_paint(cr_);
            } else {
                setPaint(fill.paint);
                cairo_fill(cr_);
            }
        }
        cairo_restore(cr_);
    }

    void drawStroke(const ui::dl::StrokePath& stroke) {
        const auto& style = stroke.style;
        if (stroke.path.isEmpty() || !(style.lineWidth > 0) || !std::isfinite(style.lineWidth))
            return;
        cairo_save(cr_);
        cairo_set_line_width(cr_, style.lineWidth);
        cairo_set_line_cap(cr_, style.lineCap == ui::LineCap::round    ? CAIRO_LINE_CAP_ROUND
                                : style.lineCap == ui::LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                       : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, style.lineJoin == ui::LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                 : style.lineJoin == ui::LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                         : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr_, std::isfinite(style.miterLimit) ? std::max(1.0, style.miterLimit) : 10.0);
        setDash(style);
        setPaint(stroke.paint);
        if (appendPath(stroke.path))
            cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    void setDash(const ui::StrokeStyle& style) {
        // Cairo refuses negative lengths and an all-zero pattern; such a dash draws solid.
        const bool valid = !style.dash.empty() &&
                           std::all_of(style.dash.begin(), style.dash.end(),
                                       [](double d) { return d >= 0 && std::isfinite(d); }) &&
                           std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d > 0; });
        if (valid)
            cairo_set_dash(cr_, style.dash.data(), static_cast<int>(style.dash.size()),
                           std::isfinite(style.dashPhase) ? style.dashPhase : 0);
    }

    // Text and symbols

    void drawText(const ui::dl::DrawText& text) {
        if (!text.layout || !isFinite(text.origin))
            return;
        const PangoTextData* data = pangoTextData(*text.layout);
        ui::TextLayoutRef remade;
        if (!data) {
            // Laid out by another engine (a test's, say): lay it out again to draw it.
            remade = drawingEngine().layout(text.layout->request);
            data = pangoTextData(*remade);
        }
        cairo_save(cr_);
        setPaint(text.paint);
        cairo_move_to(cr_, text.origin.x - data->offsetX, text.origin.y - data->offsetY);
        pango_cairo_show_layout(cr_, data->layout);
        cairo_restore(cr_);
    }

    void drawSymbol(const ui::dl::DrawSymbol& symbol) {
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
        cairo_save(cr_);
        setPaint(symbol.paint); // before the scale: a gradient keeps the user space it was set in
        cairo_translate(cr_, symbol.rect.midX() - inkMidX * factor, symbol.rect.midY() - inkMidY * factor);
        cairo_scale(cr_, factor, factor);
        cairo_move_to(cr_, 0, 0);
        pango_cairo_show_layout(cr_, data->layout);
        cairo_restore(cr_);
    }

    /// Lays out texts the engine's own text engine did not, and symbol glyphs. Main thread only.
    static PangoTextEngine& drawingEngine() {
        static PangoTextEngine engine(256);
        return engine;
    }

    // Images

    void drawImage(const ui::dl::DrawImage& image) {
        const auto& bitmap = image.bitmap;
        if (!bitmap || bitmap->isEmpty() || !isFinite(image.rect) || image.rect.width() <= 0 ||
            image.rect.height() <= 0)
            return;
        if (bitmap->pixels.size() < static_cast<std::size_t>(bitmap->width) * bitmap->height)
            return;
        if (bitmap->width > maxImageSide || bitmap->height > maxImageSide)
            return;
        cairo_surface_t* surface = nullptr;
        if (const auto target = reducedSize(image); target && image.interpolate)
            surface = downscaledBitmaps().surface(bitmap, target->first, target->second);
        else
            surface = borrowedSurface(*bitmap);
        const int width = cairo_image_surface_get_width(surface),
                  height = cairo_image_surface_get_height(surface);
        cairo_save(cr_);
        cairo_rectangle(cr_, image.rect.minX(), image.rect.minY(), image.rect.width(), image.rect.height());
        cairo_clip(cr_);
        cairo_translate(cr_, image.rect.minX(), image.rect.minY());
        cairo_scale(cr_, image.rect.width() / width, image.rect.height() / height);
        cairo_set_source_surface(cr_, surface, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr_);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, image.interpolate ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_paint_with_alpha(cr_, std::clamp(std::isfinite(image.opacity) ? image.opacity : 1.0, 0.0, 1.0));
        cairo_restore(cr_);
        cairo_surface_destroy(surface);
    }

    /// The device-pixel size of an image drawn much smaller than its bitmap without rotation,
    /// where filtering the whole bitmap on every frame would dominate the cost of the frame.
    std::optional<std::pair<int, int>> reducedSize(const ui::dl::DrawImage& image) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        if (m.xy != 0 || m.yx != 0)
            return std::nullopt;
        const int width = static_cast<int>(std::ceil(std::abs(image.rect.width() * m.xx) - 1e-6));
        const int height = static_cast<int>(std::ceil(std::abs(image.rect.height() * m.yy) - 1e-6));
        const bool muchSmaller =
            width * 3 <= image.bitmap->width * 2 && height * 3 <= image.bitmap->height * 2;
        if (!muchSmaller || width < 1 || height < 1)
            return std::nullopt;
        return std::pair{width, height};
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

    static double layerOpacity(const ui::dl::PushLayer& layer) {
        return std::isfinite(layer.opacity) ? std::clamp(layer.opacity, 0.0, 1.0) : 1.0;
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
                                              ? compositeLayer(*frame.layer, content)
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

    /// The layer's content with its blur and shadow: a new reference, placed in device space.
    cairo_surface_t* compositeLayer(const ui::dl::PushLayer& layer, cairo_pattern_t* content) {
        cairo_surface_t* surface = nullptr;
        if (cairo_pattern_get_surface(content, &surface) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
            return nullptr;
        const double scale = deviceScale();
        if (layer.blurRadius > 0)
            blurSurface(surface, layer.blurRadius * scale);
        if (!layer.shadowColor || !isFinite(layer.shadowOffset))
            return cairo_surface_reference(surface);
        cairo_surface_t* shadow = shadowOf(surface, *layer.shadowColor);
        blurSurface(shadow, std::max(0.0, layer.shadowRadius) * scale);
        // The shadow beneath the content, as one picture, so the opacity and the blend mode
        // apply to them together (and it is kept as one).
        double dx = layer.shadowOffset.x, dy = layer.shadowOffset.y;
        cairo_user_to_device_distance(cr_, &dx, &dy);
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
        cairo_set_source_surface(cr, shadow, dx, dy);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(shadow);
        return cairo_surface_reference(surface);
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

    /// Blurs what is already drawn under the current clip and paints it back there: the
    /// backdrop of a translucent material. Skipped when the target is not in memory.
    void paintBlurredBackdrop(double radius) {
        cairo_surface_t* target = cairo_get_group_target(cr_);
        if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
            return;
        const double sigma = radius * deviceScale();
        const double margin = std::ceil(3 * sigma);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
        const ui::Rect clip = deviceBounds({x0, y0, x1 - x0, y1 - y0});
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset(target, &ox, &oy);
        const ui::Rect targetArea{-ox, -oy, double(cairo_image_surface_get_width(target)),
                                  double(cairo_image_surface_get_height(target))};
        const auto area = outset(clip, margin).intersection(targetArea);
        if (!area)
            return;
        const int left = int(std::floor(area->minX())), top = int(std::floor(area->minY()));
        const int width = int(std::ceil(area->maxX())) - left, height = int(std::ceil(area->maxY())) - top;
        cairo_surface_t* backdrop = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* copy = cairo_create(backdrop);
        cairo_surface_flush(target);
        cairo_set_source_surface(copy, target, -left, -top);
        cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
        cairo_paint(copy);
        cairo_destroy(copy);
        blurSurface(backdrop, sigma);
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_source_surface(cr_, backdrop, left, top);
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr_);
        cairo_restore(cr_);
        cairo_surface_destroy(backdrop);
    }

    ui::Rect deviceBounds(const ui::Rect& user) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        return transformedBounds(user, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
    }

    /// Device pixels per user unit at the current transform.
    double deviceScale() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
        return std::isfinite(scale) && scale > 0 ? scale : 1;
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

// MARK: - RasterImage

RasterImage::RasterImage(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::clamp(width, 0, maxImageSide),
                                          std::clamp(height, 0, maxImageSide))) {}

RasterImage RasterImage::withPixelsUnset(int width, int height) {
    width = std::clamp(width, 0, maxImageSide);
    height = std::clamp(height, 0, maxImageSide);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    auto* pixels = bytes > 0 ? static_cast<unsigned char*>(std::malloc(bytes)) : nullptr;
    if (!pixels)
        return RasterImage(width, height);
    RasterImage image;
    image.surface_ = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    static cairo_user_data_key_t ownedPixels;
    if (cairo_surface_set_user_data(image.surface_, &ownedPixels, pixels, std::free) != CAIRO_STATUS_SUCCESS)
        std::free(pixels);
    return image;
}

RasterImage RasterImage::over(uint8_t* pixels, int width, int height, int stride) {
    RasterImage image;
    if (!pixels || width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide ||
        stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) || stride % 4 != 0)
        return image;
    image.surface_ = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    return image;
}

RasterImage::RasterImage(RasterImage&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

RasterImage& RasterImage::operator=(RasterImage&& other) noexcept {
    if (this != &other) {
        if (surface_)
            cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

RasterImage::~RasterImage() {
    if (surface_)
        cairo_surface_destroy(surface_);
}

int RasterImage::width() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int RasterImage::height() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}
int RasterImage::stride() const {
    return surface_ ? cairo_image_surface_get_stride(surface_) : 0;
}

const uint8_t* RasterImage::data() const {
    if (!surface_)
        return nullptr;
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

uint8_t* RasterImage::mutableData() {
    if (!surface_)
        return nullptr;
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

void RasterImage::markDirty() {
    if (surface_)
        cairo_surface_mark_dirty(surface_);
}

uint32_t RasterImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0;
    return reinterpret_cast<const uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride())[x];
}

ui::RGBA RasterImage::color(int x, int y) const {
    const uint32_t p = pixel(x, y);
    const double alpha = (p >> 24) / 255.0;
    if (alpha == 0)
        return {0, 0, 0, 0};
    auto component = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / alpha); };
    return {component(16), component(8), component(0), alpha};
}

ui::Bitmap RasterImage::toBitmap() const {
    ui::Bitmap bitmap;
    bitmap.width = width();
    bitmap.height = height();
    bitmap.pixels.reserve(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride());
        bitmap.pixels.insert(bitmap.pixels.end(), row, row + bitmap.width);
    }
    return bitmap;
}

bool RasterImage::writePNG(const std::filesystem::path& path) const {
    if (!surface_)
        return false;
    const std::filesystem::path temporary = path.string() + ".tmp";
    if (cairo_surface_write_to_png(surface_, temporary.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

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
    downscaledBitmaps().clear();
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
