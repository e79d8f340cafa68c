#pragma once
// Small pictures encoded in memory for tests of image loading: JPEG (libjpeg), PNG (libpng) and
// an icns container around a PNG.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

struct RGB8 {
    uint8_t r, g, b;
};

// A JPEG stream of `components` (1: grey, 3: colour) made by libjpeg at high quality.
inline Bytes encodeJPEG(int width, int height, int components, const std::function<RGB8(int, int)>& pixel) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(static_cast<std::size_t>(width * components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RGB8 p = pixel(x, y);
            if (components == 1)
                row[static_cast<std::size_t>(x)] = p.r;
            else
                std::copy_n(&p.r, 3, &row[static_cast<std::size_t>(x * 3)]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

inline Bytes solidPNG(int side, RGB8 colour) {
    Bytes rgba;
    for (int i = 0; i < side * side; ++i)
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, 255});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// An icns container with one PNG entry of 128 pixels.
inline Bytes icnsWithPNG(const Bytes& png) {
    auto bigEndian = [](Bytes& out, std::size_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    };
    Bytes file{'i', 'c', 'n', 's'};
    bigEndian(file, png.size() + 16);
    file.insert(file.end(), {'i', 'c', '0', '7'});
    bigEndian(file, png.size() + 8);
    file.insert(file.end(), png.begin(), png.end());
    return file;
}

} // namespace testsupport
