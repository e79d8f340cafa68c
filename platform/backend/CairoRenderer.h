#pragma once
// Rasterises a display list with Cairo at any scale factor, into an image in memory or a PNG.
#include "platform/views/drawing/DisplayList.h"

#include <cstdint>
#include <filesystem>
#include <optional>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace backend {

/// A premultiplied ARGB32 raster (Cairo's image format), owned.
class RasterImage {
  public:
    RasterImage() = default;
    /// A transparent image; sizes are clamped to 0 ... 32767 pixels.
    RasterImage(int width, int height);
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
    cairo_surface_t* surface_ = nullptr;
};

class CairoRenderer {
  public:
    /// Draws `list` into `cr`, whose current transform maps logical points to device pixels.
    /// Unbalanced pushes and pops are tolerated; degenerate transforms hide their content.
    /// Main thread: texts and symbols are laid out with Pango through the main-thread engine.
    /// Bitmaps drawn much smaller than their size are filtered once and kept (64 MB at most).
    static void draw(cairo_t* cr, const ui::DisplayList& list);

    /// Rasterises `list` into a new image of `size` points at `scale` pixels per point (the
    /// pixel size rounded up), over `background` when given, else over transparency.
    static RasterImage render(const ui::DisplayList& list, ui::Size size, double scale = 2,
                              std::optional<ui::RGBA> background = std::nullopt);
};

/// Renders `list` and writes it as a PNG at `path`; false when the file cannot be written.
bool writePNG(const ui::DisplayList& list, ui::Size size, double scale, const std::filesystem::path& path);

} // namespace backend
