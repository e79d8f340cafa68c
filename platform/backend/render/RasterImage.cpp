/*
 * Wraps a Cairo ARGB32 image surface and holds one reference to it, which is released on
 * destruction or move-assignment. A default or moved-from image holds null, and every accessor
 * then answers zero or null. The pixels are either cleared by Cairo, allocated with malloc and
 * attached to the surface so that it frees them, or borrowed from the caller's memory. Readers
 * flush before reading so that pending Cairo drawing reaches memory. Writers change bytes through
 * mutableData and then call markDirty.
 */
#include "platform/backend/render/RasterImage.h"

#include "platform/backend/render/CairoGeometry.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace backend {

RasterImage::RasterImage(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::clamp(width, 0, maxImageSide),
                                          std::clamp(height, 0, maxImageSide))) {}

RasterImage RasterImage::withPixelsUnset(int width, int height) {
    width = std::clamp(width, 0, maxImageSide);
    height = std::clamp(height, 0, maxImageSide);
    // Cairo's own stride for the width, so the buffer has the row layout Cairo expects.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // A zero-sized image needs no buffer. When the size is zero or malloc fails, the image falls
    // back to the cleared constructor at the same clamped size.
    auto* pixels = bytes > 0 ? static_cast<unsigned char*>(std::malloc(bytes)) : nullptr;
    if (!pixels)
        return RasterImage(width, height);
    RasterImage image;
    // The surface only borrows these bytes. Attaching them below as user data, with std::free as
    // the destructor, hands their lifetime to the surface.
    image.surface_ = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    // Cairo identifies an attachment by the key's address alone, so one static key serves every
    // image.
    static cairo_user_data_key_t ownedPixels;
    if (cairo_surface_set_user_data(image.surface_, &ownedPixels, pixels, std::free) != CAIRO_STATUS_SUCCESS)
        std::free(pixels);
    return image;
}

// Layouts Cairo cannot address give an empty image. Width 10, for example, needs a stride of at
// least 40 bytes, and the stride must be a multiple of 4.
RasterImage RasterImage::over(uint8_t* pixels, int width, int height, int stride) {
    RasterImage image;
    if (!pixels || width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide ||
        stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) || stride % 4 != 0)
        return image;
    image.surface_ = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    return image;
}

RasterImage::RasterImage(RasterImage&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

// Self-assignment is skipped so that an image never destroys its own surface. The old surface is
// released before the other's is taken, keeping one reference per image.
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
    // Flushing makes every earlier Cairo drawing visible in the returned bytes.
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

// Out-of-range coordinates, including any on an empty image, read as 0. A pixel lies y * stride
// bytes in, then x 32-bit words along.
uint32_t RasterImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0;
    return reinterpret_cast<const uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride())[x];
}

ui::RGBA RasterImage::color(int x, int y) const {
    const uint32_t p = pixel(x, y);
    // Undoes premultiplication. For p = 0x80400000, alpha is 128/255 and red is (64/255) /
    // (128/255) = 0.5. The min caps channels that rounding leaves above alpha.
    const double alpha = (p >> 24) / 255.0;
    // A fully transparent pixel carries no colour, and this also avoids dividing by zero.
    if (alpha == 0)
        return {0, 0, 0, 0};
    auto component = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / alpha); };
    return {component(16), component(8), component(0), alpha};
}

// Copies row by row because the stride may exceed width * 4; the padding at the end of each row is
// dropped.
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
    // The PNG is written beside the target with ".tmp" appended. A failed write removes the
    // partial file, and only a complete file is renamed onto path.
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

} // namespace backend
