/*
 * Imitates a compositor on a raster for screens that show no transparency. A one-bit outline mask
 * is built from the raster's alpha, or made full. Pixels inside it are flattened over an opaque
 * background, a dark edge and a fading shade are painted just inside the outline, and a window
 * with alpha below one is blended over a snapshot of what lies behind it. For screens that do show
 * alpha, withShadowMargin pads the content and paints a blurred drop shadow from the content's own
 * alpha beneath it. The drawing functions write pixels directly, then call markDirty so that Cairo
 * sees the change.
 */
#include "platform/backend/render/WindowOutline.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace backend {

namespace {

// Row y as 32-bit pixels. Each call goes through mutableData, which flushes the surface first.
uint32_t* row(RasterImage& image, int y) {
    return reinterpret_cast<uint32_t*>(image.mutableData() + static_cast<std::ptrdiff_t>(y) * image.stride());
}

const uint32_t* row(const RasterImage& image, int y) {
    return reinterpret_cast<const uint32_t*>(image.data() + static_cast<std::ptrdiff_t>(y) * image.stride());
}

uint8_t channel(uint32_t pixel, int shift) {
    return static_cast<uint8_t>((pixel >> shift) & 0xff);
}

// Each channel is clamped to 0 ... 255 before shifting, so an overshooting value cannot spill into
// the neighbouring byte.
uint32_t pack(int alpha, int red, int green, int blue) {
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(alpha) << 24 | clamp(red) << 16 | clamp(green) << 8 | clamp(blue);
}

/// A premultiplied pixel with `amount` (0 ... 1) of black laid over it.
uint32_t darkened(uint32_t pixel, double amount) {
    // Laying black over a premultiplied pixel scales each colour by 1 - amount and moves alpha
    // toward 255. Amount 0.3 on 0x80804020 gives alpha 76.5 + 89.6 ≈ 166 and colours 90, 45, 22,
    // which is 0xA65A2D16.
    const double keep = 1 - amount;
    const int alpha = channel(pixel, 24);
    auto c = [&](int shift) { return static_cast<int>(std::lround(channel(pixel, shift) * keep)); };
    return pack(std::max(alpha, static_cast<int>(std::lround(255 * amount + alpha * keep))), c(16), c(8),
                c(0));
}

/// The shade at `distance` pixels in from the outline (1: the outermost ring).
double shadeAt(int distance, int reach) {
    // With reach 6: distance 1 gives 0.3, distance 2 gives 0.12 * (5/6)^2 ≈ 0.083, and distance 6
    // gives 0.12 / 36 ≈ 0.003. Distance 0 (outside) and distance 7 give nothing.
    constexpr double edge = 0.3, soft = 0.12;
    if (distance <= 0 || distance > reach)
        return 0;
    if (distance == 1)
        return edge;
    const double fade = 1 - static_cast<double>(distance - 1) / reach;
    return soft * fade * fade;
}

/// For each pixel inside `mask`, how many steps (in any of the eight directions) it is from the
/// nearest pixel outside, counting the world beyond the image as outside; capped at `reach + 1`.
std::vector<uint8_t> distancesToOutside(const OutlineMask& mask, int reach) {
    const int w = mask.width(), h = mask.height();
    // Distances are stored in bytes, so the cap stops at 255. Any depth beyond reach shades
    // nothing anyway.
    const uint8_t cap = static_cast<uint8_t>(std::min(reach + 1, 255));
    std::vector<uint8_t> d(static_cast<std::size_t>(w) * h);
    // Anything beyond the image reads as 0, which makes the image border act as outside.
    auto at = [&](int x, int y) -> uint8_t {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : d[static_cast<std::size_t>(y) * w + x];
    };
    // Inside pixels start at the cap and outside pixels at 0, so the passes below only ever lower
    // a value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d[static_cast<std::size_t>(y) * w + x] = mask.contains(x, y) ? cap : 0;
    // The forward pass takes the neighbours already visited to the left and above; the backward
    // pass below takes those to the right and below. Together they give each pixel the fewest
    // eight-way steps to an outside pixel. A pixel in the leftmost column gets 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t& v = d[static_cast<std::size_t>(y) * w + x];
            const int nearest = std::min({at(x - 1, y), at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)});
            v = static_cast<uint8_t>(std::min<int>(v, nearest + 1));
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            uint8_t& v = d[static_cast<std::size_t>(y) * w + x];
            const int nearest = std::min({at(x + 1, y), at(x + 1, y + 1), at(x, y + 1), at(x - 1, y + 1)});
            v = static_cast<uint8_t>(std::min<int>(v, nearest + 1));
        }
    return d;
}

/// The shade along the border of a window that keeps its whole rectangle: only the band within
/// reach of the border is visited.
void shadeRectangleBorder(RasterImage& image, int reach, const PixelRect& within) {
    const int w = image.width(), h = image.height();
    const int left = std::max(0, within.x), right = std::min(w, within.x + within.width);
    const int top = std::max(0, within.y), bottom = std::min(h, within.y + within.height);
    for (int y = top; y < bottom; ++y) {
        uint32_t* pixels = row(image, y);
        // Rows within reach of the top or bottom can be shaded across their whole width; the other
        // rows only in their first and last reach pixels.
        const bool bandRow = y < reach || y >= h - reach;
        for (int x = left; x < right; ++x) {
            // With w 100 and reach 6, x goes from 5 straight to 94. When `within` starts in the
            // middle, its first x jumps there too.
            if (!bandRow && x >= reach && x < w - reach)
                x = w - reach; // skip the middle of the row, which no shade reaches
            if (x >= right)
                break;
            // Distance to the nearest image edge, counting the edge pixel as 1, so it matches
            // distancesToOutside for a full mask: the corner (0, 0) is 1.
            const int distance = std::min({x + 1, y + 1, w - x, h - y});
            if (const double shade = shadeAt(distance, reach); shade > 0)
                pixels[x] = darkened(pixels[x], shade);
        }
    }
}

/// Three box blurs of `radius` along the rows, then the columns, of a `width` by `height` plane
/// of coverage values: close to a Gaussian.
void blurPlane(std::vector<float>& plane, int width, int height, int radius) {
    if (radius <= 0)
        return;
    std::vector<float> line;
    // Each pass copies the line out first, so the running sum reads unblurred values while the
    // results are written back in place. Step 1 walks a row and step `width` walks a column.
    auto blurLine = [&](float* start, int count, int step) {
        line.assign(static_cast<std::size_t>(count), 0);
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < count; ++i)
                line[static_cast<std::size_t>(i)] = start[static_cast<std::ptrdiff_t>(i) * step];
            float sum = 0;
            for (int i = 0; i <= std::min(radius, count - 1); ++i)
                sum += line[static_cast<std::size_t>(i)];
            for (int i = 0; i < count; ++i) {
                start[static_cast<std::ptrdiff_t>(i) * step] = sum / static_cast<float>(2 * radius + 1);
                if (i + radius + 1 < count)
                    sum += line[static_cast<std::size_t>(i + radius + 1)];
                if (i - radius >= 0)
                    sum -= line[static_cast<std::size_t>(i - radius)];
            }
        }
    };
    for (int y = 0; y < height; ++y)
        blurLine(&plane[static_cast<std::size_t>(y) * width], width, 1);
    for (int x = 0; x < width; ++x)
        blurLine(&plane[static_cast<std::size_t>(x)], height, width);
}

} // namespace

// MARK: - Mask

OutlineMask OutlineMask::of(const RasterImage& image, uint8_t threshold) {
    // full_ starts true and any pixel below the threshold clears it. An image whose every alpha
    // reaches the threshold therefore gives a full mask, which drawEdgeShadow shades as a
    // rectangle.
    OutlineMask mask;
    mask.width_ = image.width();
    mask.height_ = image.height();
    mask.bits_.assign(static_cast<std::size_t>(mask.bytesPerRow()) * mask.height_, 0);
    for (int y = 0; y < mask.height_; ++y) {
        const uint32_t* pixels = row(image, y);
        for (int x = 0; x < mask.width_; ++x) {
            if (channel(pixels[x], 24) >= threshold)
                mask.set(x, y);
            else
                mask.full_ = false;
        }
    }
    return mask;
}

// Negative sizes become 0.
OutlineMask OutlineMask::full(int width, int height) {
    OutlineMask mask;
    mask.width_ = std::max(0, width);
    mask.height_ = std::max(0, height);
    // Width 10, for example, has 2 bytes per row and 6 spare bits, so the last byte of each row is
    // 0xff >> 6 = 0x03: only pixels 8 and 9.
    mask.bits_.assign(static_cast<std::size_t>(mask.bytesPerRow()) * mask.height_, 0xff);
    // The bits past the last pixel of a row stay clear, as in a mask made from an image.
    if (const int spare = mask.bytesPerRow() * 8 - mask.width_; spare > 0)
        for (int y = 0; y < mask.height_; ++y)
            mask.bits_[static_cast<std::size_t>(y + 1) * mask.bytesPerRow() - 1] =
                static_cast<uint8_t>(0xff >> spare);
    return mask;
}

// Reads bit x % 8 of byte x / 8 in row y, lowest bit first. Coordinates off the mask read as
// outside, which lets flattenInside and fadeOver pass sizes that differ from the mask's.
bool OutlineMask::contains(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    return bits_[static_cast<std::size_t>(y) * bytesPerRow() + x / 8] >> (x % 8) & 1;
}

// Only `of` calls this, and it passes coordinates inside the image.
void OutlineMask::set(int x, int y) {
    bits_[static_cast<std::size_t>(y) * bytesPerRow() + x / 8] |= static_cast<uint8_t>(1 << (x % 8));
}

// MARK: - Drawing

void flattenInside(RasterImage& image, const OutlineMask& mask, ui::RGBA background) {
    // Source-over onto an opaque colour: the premultiplied channel plus the background's share of
    // 255 - alpha, rounded. A red of 128 at alpha 128 over white gives 128 + (255 * 127 + 127) /
    // 255 = 255.
    const int w = std::min(image.width(), mask.width()), h = std::min(image.height(), mask.height());
    auto level = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    const int red = level(background.red), green = level(background.green), blue = level(background.blue);
    for (int y = 0; y < h; ++y) {
        uint32_t* pixels = row(image, y);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[x];
            const int alpha = channel(p, 24);
            // An opaque pixel already looks the same over any background.
            if (alpha == 255 || !mask.contains(x, y))
                continue;
            auto over = [&](int shift, int under) {
                return channel(p, shift) + (under * (255 - alpha) + 127) / 255;
            };
            pixels[x] = pack(255, over(16, red), over(8, green), over(0, blue));
        }
    }
    image.markDirty();
}

// Three points in pixels, rounded, and never below 2; a non-finite scale counts as 1. Scale 1
// gives 3, scale 2 gives 6, and scale 0.5 gives 2.
int edgeShadowReach(double scale) {
    return std::max(2, static_cast<int>(std::lround(3 * (std::isfinite(scale) ? scale : 1))));
}

void drawEdgeShadow(RasterImage& image, const OutlineMask& mask, double scale) {
    // The distance table has the mask's size while the loops below run over the image's, so both
    // must match.
    if (image.isEmpty() || image.width() != mask.width() || image.height() != mask.height())
        return;
    const int reach = edgeShadowReach(scale);
    // A full mask needs no distance table: distance to the image border gives the same shade.
    if (mask.isFull()) {
        shadeRectangleBorder(image, reach, {0, 0, image.width(), image.height()});
    } else {
        const std::vector<uint8_t> distances = distancesToOutside(mask, reach);
        for (int y = 0; y < image.height(); ++y) {
            uint32_t* pixels = row(image, y);
            for (int x = 0; x < image.width(); ++x) {
                const int distance = distances[static_cast<std::size_t>(y) * image.width() + x];
                if (const double shade = shadeAt(distance, reach); shade > 0)
                    pixels[x] = darkened(pixels[x], shade);
            }
        }
    }
    image.markDirty();
}

void drawRectangleEdgeShadow(RasterImage& image, double scale, const PixelRect& within) {
    if (image.isEmpty())
        return;
    shadeRectangleBorder(image, edgeShadowReach(scale), within);
    image.markDirty();
}

// The span is clipped by the rectangle and by both images, at 4 bytes per pixel.
void copyPixels(const RasterImage& from, RasterImage& to, const PixelRect& rect) {
    const int left = std::max(0, rect.x), top = std::max(0, rect.y);
    const int right = std::min({from.width(), to.width(), rect.x + rect.width});
    const int bottom = std::min({from.height(), to.height(), rect.y + rect.height});
    // An empty span copies nothing and leaves `to` unmarked.
    if (right <= left)
        return;
    for (int y = top; y < bottom; ++y)
        std::memcpy(row(to, y) + left, row(from, y) + left, static_cast<std::size_t>(right - left) * 4);
    to.markDirty();
}

void fadeOver(RasterImage& image, const RasterImage& backdrop, const OutlineMask& mask, double alpha) {
    // A NaN or infinite alpha shows the image unfaded. At 0.25, a channel of 200 over 40 behind
    // becomes 50 + 30 = 80.
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    const int w = std::min({image.width(), backdrop.width(), mask.width()});
    const int h = std::min({image.height(), backdrop.height(), mask.height()});
    for (int y = 0; y < h; ++y) {
        uint32_t* pixels = row(image, y);
        const uint32_t* behind = row(backdrop, y);
        for (int x = 0; x < w; ++x) {
            if (!mask.contains(x, y))
                continue;
            auto mix = [&](int shift) {
                return static_cast<int>(
                    std::lround(channel(pixels[x], shift) * alpha + channel(behind[x], shift) * (1 - alpha)));
            };
            // Every pixel inside the mask is written fully opaque, whatever the alpha of either
            // input.
            pixels[x] = pack(255, mix(16), mix(8), mix(0));
        }
    }
    image.markDirty();
}

RasterImage withShadowMargin(const RasterImage& content, int margin, double scale,
                             std::optional<DropShadow> shadow) {
    margin = std::max(0, margin);
    // The constructor clamps the padded size and clears the pixels, so the border starts
    // transparent.
    RasterImage result(content.width() + 2 * margin, content.height() + 2 * margin);
    if (result.isEmpty())
        return result;
    if (shadow) {
        // The content's coverage, moved down by the offset and blurred, is the shadow's alpha.
        const int w = result.width(), h = result.height();
        // The offset in whole pixels: 3 points at scale 2 moves the coverage 6 rows down. Rows
        // pushed past either end are dropped.
        const int offset = static_cast<int>(std::lround(shadow->offsetY * scale));
        std::vector<float> plane(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < content.height(); ++y) {
            const int target = y + margin + offset;
            if (target < 0 || target >= h)
                continue;
            const uint32_t* pixels = row(content, y);
            for (int x = 0; x < content.width(); ++x)
                plane[static_cast<std::size_t>(target) * w + x + margin] = channel(pixels[x], 24) / 255.0f;
        }
        // Three box passes of radius r have a standard deviation of about sqrt(r (r + 1)).
        const double sigma = shadow->blurRadius * scale;
        // Solves r (r + 1) = sigma² for r. Sigma 5 gives sqrt(25.25) - 0.5 ≈ 4.52, which rounds to
        // radius 5.
        blurPlane(plane, w, h,
                  static_cast<int>(std::lround(std::max(0.0, std::sqrt(sigma * sigma + 0.25) - 0.5))));
        // Each pixel is black with alpha = coverage * opacity * 255: full coverage at opacity 0.35
        // gives 89, that is 0x59000000.
        for (int y = 0; y < h; ++y) {
            uint32_t* pixels = row(result, y);
            for (int x = 0; x < w; ++x)
                pixels[x] = static_cast<uint32_t>(std::lround(
                                std::clamp(plane[static_cast<std::size_t>(y) * w + x], 0.0f, 1.0f) *
                                shadow->opacity * 255))
                            << 24; // black, premultiplied
        }
        result.markDirty();
    }
    // Cairo's default operator is OVER, so the content painted at (margin, margin) hides the
    // shadow under its opaque parts.
    cairo_t* cr = cairo_create(result.cairoSurface());
    cairo_set_source_surface(cr, content.cairoSurface(), margin, margin);
    cairo_paint(cr);
    cairo_destroy(cr);
    return result;
}

} // namespace backend
