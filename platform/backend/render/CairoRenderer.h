#pragma once
// Rasterises a display list with Cairo at any scale factor, into an image in memory or a PNG.
#include "platform/backend/render/RasterImage.h"
#include "platform/views/drawing/DisplayList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

typedef struct _cairo cairo_t;

namespace backend {

/// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<PixelRect> intersection(const PixelRect& other) const;
    PixelRect outset(int by) const;
    /// The pixels that `points` touches at `scale` pixels per point.
    static PixelRect covering(const ui::Rect& points, double scale);
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// What the renderer's caches of this thread did so far.
struct RenderCacheStatistics {
    std::uint64_t groupHits = 0, groupMisses = 0;
    std::size_t groupBytes = 0;
};

class GroupCache;

/// Composited groups (layers with effects or opacity, masked groups: their shadows and blurs
/// done), kept between the drawings of one target, such as a window's raster, while they are
/// drawn again unchanged. They are keyed on their commands, the transform (so the scale), the
/// clips and where they land. A drawing that covers a kept group's pixels without using it
/// drops it, so what is kept is what the target still shows (48 MB at most besides).
class RenderCache {
  public:
    RenderCache();
    ~RenderCache();
    RenderCache(RenderCache&&) noexcept;
    RenderCache& operator=(RenderCache&&) noexcept;

    RenderCacheStatistics statistics() const;

  private:
    friend class CairoRenderer;
    std::unique_ptr<GroupCache> groups_;
};

class CairoRenderer {
  public:
    /// Draws `list` into `cr`, whose current transform maps logical points to device pixels.
    /// Unbalanced pushes and pops are tolerated; degenerate transforms hide their content.
    /// Main thread: texts and symbols are laid out with Pango through the main-thread engine.
    /// Bitmaps drawn much smaller than their size are filtered once and kept (64 MB at most).
    /// Groups come from and go to `cache`, or without one to this thread's shared cache.
    static void draw(cairo_t* cr, const ui::DisplayList& list, RenderCache* cache = nullptr);

    /// Rasterises `list` into a new image of `size` points at `scale` pixels per point (the
    /// pixel size rounded up), over `background` when given, else over transparency.
    static RasterImage render(const ui::DisplayList& list, ui::Size size, double scale = 2,
                              std::optional<ui::RGBA> background = std::nullopt,
                              RenderCache* cache = nullptr);

    /// Draws `list` again over the whole of `image` (a raster of it at `scale`), in the image's
    /// own memory: its pixels become those `render` gives for an image of that size, whatever
    /// it held before.
    static void renderInto(RasterImage& image, const ui::DisplayList& list, double scale,
                           std::optional<ui::RGBA> background = std::nullopt, RenderCache* cache = nullptr);

    /// Draws `list` again into `region` of `image` (a whole raster of it at `scale`) and leaves
    /// the rest as it is. The result there is what `render` gives, provided `margin` (points)
    /// is at least how far the colour of a point depends on what lies around it (see
    /// `effectMargin`). Where no blur, shadow or material backdrop reaches into the region, it
    /// is drawn in place, without the margin.
    static void renderRegion(RasterImage& image, const ui::DisplayList& list, double scale,
                             std::optional<ui::RGBA> background, PixelRect region, double margin,
                             RenderCache* cache = nullptr);

    /// The counts of this thread's shared cache of groups (see RenderCache).
    static RenderCacheStatistics cacheStatistics();
    /// Forgets this thread's shared groups and filtered bitmaps (to measure a first frame).
    static void clearCaches();

  private:
    static GroupCache& groupsFor(RenderCache* cache);
};

/// Renders `list` and writes it as a PNG at `path`; false when the file cannot be written.
bool writePNG(const ui::DisplayList& list, ui::Size size, double scale, const std::filesystem::path& path);

} // namespace backend
