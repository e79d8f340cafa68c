#pragma once
// Images loaded from files as the platform loads them: by what the file holds, whatever its
// name says. An ".icns" container, a PNG stream and a JPEG stream are read; anything else (or
// a file that cannot be read) gives no image and the reason. The input is untrusted: what does
// not decode gives no image, never a crash.
//
//     if (auto image = appkit::Image::contentsOfFile(url.path()))
//         draw(image->bitmap(112));
#include "platform/appkit/images/IcnsImage.h"
#include "platform/views/drawing/DisplayList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace appkit {

class Image;

/// An image, or why there is none: exactly one of the two is set.
struct ImageLoad {
    std::shared_ptr<const Image> image;
    std::optional<ImageDecodeFailure> failure;
};

class Image {
  public:
    enum class Format { icns, png, jpeg };

    /// The format the bytes begin like, from their signature alone.
    static std::optional<Format> sniffFormat(std::span<const uint8_t> bytes);

    /// The image the bytes hold; null when they are none of the formats above or do not decode.
    static std::shared_ptr<const Image> fromData(std::vector<uint8_t> data);
    /// The image in the file at `path`; null when it cannot be read or holds no image.
    static std::shared_ptr<const Image> contentsOfFile(const std::filesystem::path& path);

    /// The same as `fromData` and `contentsOfFile`, with the reason when there is no image. For an
    /// icon container the reason is that of the representation preferred at `pixelSize`.
    static ImageLoad load(std::vector<uint8_t> data, int pixelSize = 0);
    static ImageLoad loadFile(const std::filesystem::path& path, int pixelSize = 0);

    Format format() const { return format_; }
    /// The bitmap to draw at `pixelSize` pixels: for an icon container its best representation
    /// for that size, for a single picture the picture itself. Never null.
    ui::BitmapRef bitmap(int pixelSize) const;

  private:
    explicit Image(Format format) : format_(format) {}

    Format format_;
    std::optional<IcnsImage> icns_;
    ui::BitmapRef picture_;
};

/// Decodes a baseline or progressive JPEG stream (greyscale, colour or CMYK) into an opaque
/// bitmap; nullopt for anything libjpeg rejects, an image larger than `maxDimension` on a side,
/// or a progressive one whose coefficients take more than 80 MB (4096 pixels a side at full
/// colour resolution).
std::optional<ui::Bitmap> decodeJPEG(std::span<const uint8_t> bytes, int maxDimension = 4096);

} // namespace appkit
