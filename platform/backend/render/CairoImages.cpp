#include "platform/backend/render/CairoImages.h"

#include "platform/backend/render/CairoGeometry.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace backend {
namespace {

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

/// The device-pixel size of an image drawn much smaller than its bitmap without rotation,
/// where filtering the whole bitmap on every frame would dominate the cost of the frame.
std::optional<std::pair<int, int>> reducedSize(cairo_t* cr, const ui::dl::DrawImage& image) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return std::nullopt;
    const int width = static_cast<int>(std::ceil(std::abs(image.rect.width() * m.xx) - 1e-6));
    const int height = static_cast<int>(std::ceil(std::abs(image.rect.height() * m.yy) - 1e-6));
    const bool muchSmaller = width * 3 <= image.bitmap->width * 2 && height * 3 <= image.bitmap->height * 2;
    if (!muchSmaller || width < 1 || height < 1)
        return std::nullopt;
    return std::pair{width, height};
}

} // namespace

void drawImage(cairo_t* cr, const ui::dl::DrawImage& image) {
    const auto& bitmap = image.bitmap;
    if (!bitmap || bitmap->isEmpty() || !isFinite(image.rect) || image.rect.width() <= 0 ||
        image.rect.height() <= 0)
        return;
    if (bitmap->pixels.size() < static_cast<std::size_t>(bitmap->width) * bitmap->height)
        return;
    if (bitmap->width > maxImageSide || bitmap->height > maxImageSide)
        return;
    cairo_surface_t* surface = nullptr;
    if (const auto target = reducedSize(cr, image); target && image.interpolate)
        surface = downscaledBitmaps().surface(bitmap, target->first, target->second);
    else
        surface = borrowedSurface(*bitmap);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    cairo_save(cr);
    cairo_rectangle(cr, image.rect.minX(), image.rect.minY(), image.rect.width(), image.rect.height());
    cairo_clip(cr);
    cairo_translate(cr, image.rect.minX(), image.rect.minY());
    cairo_scale(cr, image.rect.width() / width, image.rect.height() / height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, image.interpolate ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, std::clamp(std::isfinite(image.opacity) ? image.opacity : 1.0, 0.0, 1.0));
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void clearDownscaledBitmaps() {
    downscaledBitmaps().clear();
}

} // namespace backend
