#include "platform/backend/render/RetainedRaster.h"

#include "platform/backend/render/DamageRegion.h"

namespace backend {

namespace {

/// Above this share of the window, one whole raster costs less than several partial ones.
constexpr double wholeRasterShare = 0.5;

} // namespace

RetainedRaster::Changes RetainedRaster::update(const ui::DisplayList& list, ui::Size size, double scale,
                                               ui::RGBA background) {
    const bool sameTarget =
        valid_ && size == size_ && scale == scale_ && background == background_ && !image_.isEmpty();
    Changes changes;
    if (sameTarget) {
        const PixelRect whole{0, 0, image_.width(), image_.height()};
        double damagedPixels = 0;
        for (const ui::Rect& damaged : damagedRegion(drawn_, list))
            if (auto rect = PixelRect::covering(damaged, scale).intersection(whole)) {
                changes.rects.push_back(*rect);
                damagedPixels += double(rect->width) * rect->height;
            }
        changes.whole = damagedPixels > wholeRasterShare * whole.width * whole.height;
        if (!changes.whole) {
            const double margin = changes.rects.empty() ? 0 : effectMargin(list);
            for (const PixelRect& rect : changes.rects)
                CairoRenderer::renderRegion(image_, list, scale, background, rect, margin, &cache_);
        }
    }
    if (changes.whole) {
        changes.rects.clear();
        // A whole frame of the same size is drawn into the image already there: a new one is
        // megabytes that the system hands over (and clears) page by page again.
        if (!image_.isEmpty() && size == size_ && scale == scale_)
            CairoRenderer::renderInto(image_, list, scale, background, &cache_);
        else
            image_ = CairoRenderer::render(list, size, scale, background, &cache_);
        size_ = size;
        scale_ = scale;
        background_ = background;
        valid_ = true;
    }
    drawn_ = list;
    return changes;
}

} // namespace backend
