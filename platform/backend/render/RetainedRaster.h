#pragma once
// The raster a window keeps of what it shows. Each new drawing is compared with the last one:
// only the region where they differ is rasterised again (see DamageRegion.h), and the caller
// is told which pixels to show again.
#include "platform/backend/render/CairoRenderer.h"

#include <vector>

namespace backend {

class RetainedRaster {
  public:
    /// The pixels to show again after `update`: all of them, or these rectangles (none when the
    /// drawing did not change).
    struct Changes {
        bool whole = true;
        std::vector<PixelRect> rects;
    };

    /// Brings the raster up to date with `list` drawn at `size` points, `scale` pixels per
    /// point, over `background`. A new size, scale or background draws everything.
    Changes update(const ui::DisplayList& list, ui::Size size, double scale, ui::RGBA background);
    /// The next update draws everything (what was shown was lost, say).
    void invalidate() { valid_ = false; }

    const RasterImage& image() const { return image_; }
    /// What the raster's own cache of composited groups did so far.
    RenderCacheStatistics cacheStatistics() const { return cache_.statistics(); }

  private:
    RasterImage image_;
    RenderCache cache_;
    ui::DisplayList drawn_;
    ui::Size size_;
    double scale_ = 0;
    ui::RGBA background_;
    bool valid_ = false;
};

} // namespace backend
