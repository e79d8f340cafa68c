#pragma once
// An image in memory that the Cairo renderer draws into: premultiplied ARGB32 pixels.
#include "platform/views/drawing/DisplayList.h"

#include <cstdint>
#include <filesystem>

typedef struct _cairo_surface cairo_surface_t;

namespace backend {

/// A premultiplied ARGB32 raster (Cairo's image format), owned.
class RasterImage {
  public:
    RasterImage() = default;
    /// A transparent image; sizes are clamped to 0 ... 32767 pixels.
    RasterImage(int width, int height);
    /// An image over pixels it does not own (`stride` bytes apart, in the image's layout), such as
    /// memory a window system reads; the memory must outlive it. Empty when the layout does not fit.
    static RasterImage over(uint8_t* pixels, int width, int height, int stride);
    RasterImage(RasterImage&& other) noexcept;
    RasterImage& operator=(RasterImage&& other) noexcept;
    RasterImage(const RasterImage&) = delete;
    RasterImage& operator=(const RasterImage&) = delete;
    ~RasterImage();

    bool isEmpty() const { return width() == 0 || height() == 0; }
    int width() const;
    int height() const;
    int stride() const;
    /// The rows of pixels, `stride()` bytes apart.
    const uint8_t* data() const;

    /// The rows for writing; call `markDirty()` when done so Cairo sees the change.
    uint8_t* mutableData();
    void markDirty();

    /// Premultiplied 0xAARRGGBB; transparent outside the image.
    uint32_t pixel(int x, int y) const;
    /// The colour at a pixel with its alpha divided out, components in 0 ... 1.
    ui::RGBA color(int x, int y) const;
    ui::Bitmap toBitmap() const;

    /// Writes a PNG next to `path` and renames it into place, so a reader never sees half a file.
    bool writePNG(const std::filesystem::path& path) const;

    cairo_surface_t* cairoSurface() const { return surface_; }

  private:
    friend class CairoRenderer;
    /// An image whose pixels hold whatever its memory held: for a drawing that paints them all,
    /// which then need no clearing first.
    static RasterImage withPixelsUnset(int width, int height);

    cairo_surface_t* surface_ = nullptr;
};

} // namespace backend
