#pragma once
// Solid rectangles of whole device pixels, kept as colours rather than painted while they may
// still be drawn over.
#include "platform/backend/render/CairoGeometry.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace backend {

/// The whole device pixels `rect` (user space under `m`) covers, when it covers whole pixels
/// only and `m` neither rotates nor skews.
std::optional<PixelRect> solidArea(const ui::Path& rect, const cairo_matrix_t& m);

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
    bool fill(const PixelRect& rect, const ui::RGBA& colour);

    /// Before a drawing that may change or read the pixels of `area`: paints the pending
    /// rectangles there and forgets them.
    void drawingOver(const DeviceArea& area);

    /// Paints every pending rectangle.
    void finish();

  private:
    static constexpr std::size_t maxAreas = 64;
    struct Area {
        PixelRect rect;
        uint32_t pixel;
        bool painted;
    };

    /// The parts of `r` outside `hole`.
    static std::vector<PixelRect> without(const PixelRect& r, const PixelRect& hole);
    /// The least area holding every rectangle.
    void measureReach();
    void paint(const Area& area);

    cairo_surface_t* target_;
    std::vector<Area> areas_;
    DeviceArea reach_; // holds every rectangle of `areas_`
};

} // namespace backend
