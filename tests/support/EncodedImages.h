#pragma once
// Small pictures encoded in memory for tests of image loading: JPEG (libjpeg), PNG (libpng),
// JPEG 2000 (OpenJPEG, lossless) and an icns container around a PNG.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <jpeglib.h>
#include <openjpeg.h>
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

struct RGBA8 {
    uint8_t r, g, b, a;
};

// A lossless JPEG 2000 stream of `components` (1: grey, 3: RGB, 4: RGBA) made by OpenJPEG, as a
// JP2 file or, with `bareCodestream`, a bare codestream; in square tiles of `tileSide` when given.
inline Bytes encodeJPEG2000(int width, int height, int components,
                            const std::function<RGBA8(int, int)>& pixel, bool bareCodestream = false,
                            int tileSide = 0) {
    std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(components));
    for (auto& p : parameters) {
        std::memset(&p, 0, sizeof p);
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(width);
        p.h = static_cast<OPJ_UINT32>(height);
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parameters.data(),
                                          components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    if (components == 4)
        image->comps[3].alpha = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const RGBA8 p = pixel(x, y);
            const uint8_t channels[4] = {p.r, p.g, p.b, p.a};
            for (int c = 0; c < components; ++c)
                image->comps[c].data[y * width + x] = channels[c];
        }
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0; // lossless
    settings.cp_disto_alloc = 1;
    settings.numresolution = 3;
    if (tileSide > 0) {
        settings.tile_size_on = OPJ_TRUE;
        settings.cp_tdx = settings.cp_tdy = tileSide;
    }
    opj_codec_t* codec = opj_create_compress(bareCodestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_setup_encoder(codec, &settings, image);

    struct Sink {
        Bytes bytes;
        std::size_t position = 0;
    } sink;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, [](void* buffer, OPJ_SIZE_T count, void* user) -> OPJ_SIZE_T {
        auto& out = *static_cast<Sink*>(user);
        if (out.bytes.size() < out.position + count)
            out.bytes.resize(out.position + count);
        std::memcpy(out.bytes.data() + out.position, buffer, count);
        out.position += count;
        return count;
    });
    opj_stream_set_skip_function(stream, [](OPJ_OFF_T count, void* user) -> OPJ_OFF_T {
        auto& out = *static_cast<Sink*>(user);
        out.position += static_cast<std::size_t>(count);
        if (out.bytes.size() < out.position)
            out.bytes.resize(out.position);
        return count;
    });
    opj_stream_set_seek_function(stream, [](OPJ_OFF_T to, void* user) -> OPJ_BOOL {
        auto& out = *static_cast<Sink*>(user);
        out.position = static_cast<std::size_t>(to);
        if (out.bytes.size() < out.position)
            out.bytes.resize(out.position);
        return OPJ_TRUE;
    });
    const bool encoded = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                         opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return encoded ? sink.bytes : Bytes{};
}

// The layout fields of a hand-made JPEG 2000 codestream's SIZ marker.
struct JPEG2000Grid {
    uint32_t width = 64, height = 64;
    uint32_t tileWidth = 64, tileHeight = 64;
    uint16_t components = 1;
    uint8_t precision = 8;
    uint8_t sampling = 1; // the sample spacing of every component, across and down
    uint32_t left = 0, top = 0, tileLeft = 0, tileTop = 0;
};

inline void appendBigEndian(Bytes& out, uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A bare codestream of a main header with `grid`'s layout (one quality layer, no wavelet levels,
// no quantisation) and one tile-part without data: as small as a stream can be and still decode
// (to a black picture) when it has one tile.
inline Bytes jpeg2000Codestream(const JPEG2000Grid& grid) {
    Bytes out{0xFF, 0x4F, 0xFF, 0x51};
    appendBigEndian(out, 38 + 3u * grid.components, 2);
    appendBigEndian(out, 0, 2);
    for (uint32_t field : {grid.left + grid.width, grid.top + grid.height, grid.left, grid.top,
                           grid.tileWidth, grid.tileHeight, grid.tileLeft, grid.tileTop})
        appendBigEndian(out, field, 4);
    appendBigEndian(out, grid.components, 2);
    for (int c = 0; c < grid.components; ++c)
        out.insert(out.end(), {static_cast<uint8_t>(grid.precision - 1), grid.sampling, grid.sampling});
    out.insert(out.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 0, 4, 4, 0, 1}); // COD
    out.insert(out.end(), {0xFF, 0x5C, 0, 4, 0x40, 0x40});                    // QCD
    // One tile-part whose packets (one per component) are all empty: a zero byte each.
    out.insert(out.end(), {0xFF, 0x90, 0, 10, 0, 0});
    appendBigEndian(out, 14u + grid.components, 4);
    out.insert(out.end(), {0, 1, 0xFF, 0x93});
    out.insert(out.end(), grid.components, 0);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A JP2 file around `codestream`: signature, file type, header (image and colour boxes) and the
// codestream box.
inline Bytes jp2File(const Bytes& codestream, const JPEG2000Grid& grid) {
    auto box = [](Bytes& out, const char* type, const Bytes& contents) {
        appendBigEndian(out, contents.size() + 8, 4);
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), contents.begin(), contents.end());
    };
    Bytes out{0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    box(out, "ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
    Bytes imageHeader;
    appendBigEndian(imageHeader, grid.height, 4);
    appendBigEndian(imageHeader, grid.width, 4);
    appendBigEndian(imageHeader, grid.components, 2);
    imageHeader.insert(imageHeader.end(), {static_cast<uint8_t>(grid.precision - 1), 7, 0, 0});
    Bytes header;
    box(header, "ihdr", imageHeader);
    box(header, "colr", {1, 0, 0, 0, 0, 0, static_cast<uint8_t>(grid.components >= 3 ? 16 : 17)});
    box(out, "jp2h", header);
    box(out, "jp2c", codestream);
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
