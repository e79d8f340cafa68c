#include "platform/appkit/images/Image.h"

// libjpeg's header needs the standard types declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

namespace appkit {
namespace {

bool beginsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// Enough for a progressive picture of the largest size with its colour at half resolution
// across (4:2:2), not for one at full resolution (4:4:4, or CMYK).
constexpr long maxWorkingMemory = 80L << 20;

uint32_t opaquePixel(uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t{0xFF} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// libjpeg reports fatal errors through `error_exit`, which must not return: it jumps back to
// the decoder, which then gives up on the stream. Warnings and messages are dropped.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf recovery;
};

[[noreturn]] void jumpBackOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->recovery, 1);
}

void ignoreMessage(j_common_ptr) {}

// Fills `out` from the decompressor whose header was read. Kept free of objects with
// destructors, as libjpeg may leave it by a long jump.
void readScanlines(jpeg_decompress_struct& info, ui::Bitmap& out, std::vector<JSAMPLE>& row) {
    jpeg_start_decompress(&info);
    const auto width = static_cast<std::size_t>(info.output_width);
    const bool cmyk = info.out_color_space == JCS_CMYK;
    // Adobe writes CMYK inverted; the marker tells.
    const bool inverted = cmyk && info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        const std::size_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        uint32_t* target = &out.pixels[y * width];
        for (std::size_t x = 0; x < width; ++x) {
            const JSAMPLE* p = &row[x * static_cast<std::size_t>(info.output_components)];
            if (cmyk) {
                // The light each ink lets through, times what the black lets through.
                auto light = [&](int c) { return inverted ? p[c] : 255 - p[c]; };
                auto channel = [&](int c) { return static_cast<uint8_t>(light(c) * light(3) / 255); };
                target[x] = opaquePixel(channel(0), channel(1), channel(2));
            } else if (info.output_components == 1) {
                target[x] = opaquePixel(p[0], p[0], p[0]);
            } else {
                target[x] = opaquePixel(p[0], p[1], p[2]);
            }
        }
    }
    jpeg_finish_decompress(&info);
}

} // namespace

std::optional<ui::Bitmap> decodeJPEG(std::span<const uint8_t> bytes, int maxDimension) {
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBackOnError;
    errors.base.output_message = ignoreMessage;
    ui::Bitmap bitmap;
    std::vector<JSAMPLE> row;
    if (setjmp(errors.recovery)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        info.image_width > static_cast<JDIMENSION>(maxDimension) ||
        info.image_height > static_cast<JDIMENSION>(maxDimension)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // A progressive stream is held whole as coefficients until its last scan: two bytes a sample.
    // Beyond this the stream is refused (libjpeg has no backing store to spill to), which keeps
    // the largest picture with its bitmap well within what one decode may take.
    info.mem->max_memory_to_use = maxWorkingMemory;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    bitmap.width = static_cast<int>(info.output_width);
    bitmap.height = static_cast<int>(info.output_height);
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height),
                         opaquePixel(0, 0, 0));
    row.resize(static_cast<std::size_t>(info.output_width) *
               static_cast<std::size_t>(info.output_components));
    readScanlines(info, bitmap, row);
    jpeg_destroy_decompress(&info);
    return bitmap;
}

std::optional<Image::Format> Image::sniffFormat(std::span<const uint8_t> bytes) {
    if (beginsWith(bytes, {'i', 'c', 'n', 's'}))
        return Format::icns;
    if (beginsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}))
        return Format::png;
    if (beginsWith(bytes, {0xFF, 0xD8, 0xFF}))
        return Format::jpeg;
    return std::nullopt;
}

ImageLoad Image::load(std::vector<uint8_t> data, int pixelSize) {
    const auto format = sniffFormat(data);
    if (!format)
        return {.failure = ImageDecodeFailure::notAnImageFile};
    auto image = std::shared_ptr<Image>(new Image(*format));
    if (*format == Format::icns) {
        ImageDecodeFailure failure{};
        image->icns_ = IcnsImage::fromData(std::move(data), failure);
        if (!image->icns_)
            return {.failure = failure};
        // A container whose entries all fail to decode is no image either.
        if (!image->icns_->bitmap(pixelSize))
            return {.failure = image->icns_->failure(pixelSize)};
        return {.image = image};
    }
    auto picture = *format == Format::png ? decodePNG(data) : decodeJPEG(data);
    if (!picture)
        return {.failure = *format == Format::png ? ImageDecodeFailure::badPNG : ImageDecodeFailure::badJPEG};
    image->picture_ = std::make_shared<const ui::Bitmap>(std::move(*picture));
    return {.image = image};
}

ImageLoad Image::loadFile(const std::filesystem::path& path, int pixelSize) {
    auto data = readImageFile(path);
    if (!data)
        return {.failure = ImageDecodeFailure::unreadableFile};
    return load(std::move(*data), pixelSize);
}

std::shared_ptr<const Image> Image::fromData(std::vector<uint8_t> data) {
    return load(std::move(data)).image;
}

std::shared_ptr<const Image> Image::contentsOfFile(const std::filesystem::path& path) {
    return loadFile(path).image;
}

ui::BitmapRef Image::bitmap(int pixelSize) const {
    return icns_ ? icns_->bitmap(pixelSize) : picture_;
}

} // namespace appkit
