#pragma once
// What a window with a clear background looks like on a screen that shows no transparency (X11
// without a compositor): the window is cut to the outline its drawing covers, the pixels inside
// are made opaque, the outline gets the darker edge and soft shade that stand in for the
// platform's shadow, and a window with an alpha below one is blended over what was on the
// screen behind it.
#include "platform/backend/render/CairoRenderer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace backend {

/// One bit per pixel: whether the pixel belongs to the window. The bits are laid out as X11
/// bitmaps are (rows of whole bytes, the lowest bit first), so they go to the window system as
/// they are.
class OutlineMask {
  public:
    OutlineMask() = default;
    /// Every pixel whose alpha reaches `threshold` (0 ... 255) is inside.
    static OutlineMask of(const RasterImage& image, uint8_t threshold = 128);
    /// A mask with every pixel inside.
    static OutlineMask full(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerRow() const { return (width_ + 7) / 8; }
    const std::vector<uint8_t>& bits() const { return bits_; }
    bool contains(int x, int y) const;
    /// Whether no pixel is cut off: the window keeps its whole rectangle.
    bool isFull() const { return full_; }

    friend bool operator==(const OutlineMask&, const OutlineMask&) = default;

  private:
    void set(int x, int y);

    int width_ = 0, height_ = 0;
    bool full_ = true;
    std::vector<uint8_t> bits_;
};

/// Makes every pixel inside `mask` opaque by putting `background` behind it; pixels outside are
/// left as they are (the window system does not show them).
void flattenInside(RasterImage& image, const OutlineMask& mask, ui::RGBA background);

/// How far in from the outline, in pixels, the drawn shade reaches at `scale` pixels per point.
int edgeShadowReach(double scale);

/// Darkens the pixels just inside `mask`'s outline: the outermost pixel ring strongly (the edge
/// that sets the window off from what is behind it), then a soft shade that fades out over
/// `edgeShadowReach(scale)` pixels. For a window whose shadow cannot be drawn outside it.
void drawEdgeShadow(RasterImage& image, const OutlineMask& mask, double scale);
/// The same for a rectangular window, only for the pixels of `within`: the shade of a pixel
/// depends on its place alone, so a redrawn part can be shaded on its own.
void drawRectangleEdgeShadow(RasterImage& image, double scale, const PixelRect& within);

/// Copies the pixels of `rect` (clipped to both images) from `from` into `to`.
void copyPixels(const RasterImage& from, RasterImage& to, const PixelRect& rect);

/// Shows `image` at `alpha` over `backdrop` (an opaque image of what is behind the window, the
/// same size) inside `mask`: the fade a compositor would do.
void fadeOver(RasterImage& image, const RasterImage& backdrop, const OutlineMask& mask, double alpha);

/// The look of the platform's window shadow, in points, for a screen that shows alpha.
struct DropShadow {
    double blurRadius = 5; // the Gaussian's standard deviation
    double offsetY = 3;    // downwards
    double opacity = 0.35; // of black, under the window's opaque parts
    /// The room it needs around a window so that little of it is cut off.
    static constexpr double margin = 18;
};

/// `content` in the middle of a transparent border of `margin` pixels on every side, over the
/// soft shadow its own alpha casts (`shadow` at `scale` pixels per point); with no shadow, the
/// border stays empty.
RasterImage withShadowMargin(const RasterImage& content, int margin, double scale,
                             std::optional<DropShadow> shadow);

} // namespace backend
