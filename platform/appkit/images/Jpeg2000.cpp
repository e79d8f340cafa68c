#include "platform/appkit/images/Jpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace appkit {
namespace {

constexpr std::array<uint8_t, 12> jp2Signature{0x00, 0x00, 0x00, 0x0C, 'j',  'P',
                                               ' ',  ' ',  0x0D, 0x0A, 0x87, 0x0A};
constexpr std::array<uint8_t, 4> codestreamSignature{0xFF, 0x4F, 0xFF, 0x51};

bool beginsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// OpenJPEG reads through callbacks; these serve it the bytes in memory, never past their end.
struct MemorySource {
    std::span<const uint8_t> bytes;
    std::size_t position = 0;
};

OPJ_SIZE_T readFromMemory(void* buffer, OPJ_SIZE_T count, void* user) {
    auto& source = *static_cast<MemorySource*>(user);
    if (source.position >= source.bytes.size())
        return static_cast<OPJ_SIZE_T>(-1); // the end of the stream, as OpenJPEG expects it
    const std::size_t available = std::min<std::size_t>(count, source.bytes.size() - source.position);
    std::memcpy(buffer, source.bytes.data() + source.position, available);
    source.position += available;
    return available;
}

OPJ_OFF_T skipInMemory(OPJ_OFF_T count, void* user) {
    auto& source = *static_cast<MemorySource*>(user);
    const auto size = static_cast<OPJ_OFF_T>(source.bytes.size());
    const auto from = static_cast<OPJ_OFF_T>(source.position);
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(from + count, 0, size);
    source.position = static_cast<std::size_t>(to);
    return to - from;
}

OPJ_BOOL seekInMemory(OPJ_OFF_T offset, void* user) {
    auto& source = *static_cast<MemorySource*>(user);
    if (offset < 0 || static_cast<uint64_t>(offset) > source.bytes.size())
        return OPJ_FALSE;
    source.position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

void ignoreMessage(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

/// A component's sample as 8 bits, whatever its precision and sign.
uint8_t eightBit(const opj_image_comp_t& component, std::size_t index) {
    int64_t value = component.data[index];
    if (component.sgnd)
        value += int64_t{1} << (component.prec - 1);
    const int64_t top = (int64_t{1} << component.prec) - 1;
    value = std::clamp<int64_t>(value, 0, top);
    return static_cast<uint8_t>((value * 255 + top / 2) / top);
}

uint8_t clampToByte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

uint8_t premultiply(uint8_t component, uint8_t alpha) {
    return static_cast<uint8_t>((unsigned{component} * alpha + 127) / 255);
}

bool usableLayout(const opj_image_t& image, int maxDimension) {
    if (image.numcomps < 1 || image.numcomps > 4 || image.x1 <= image.x0 || image.y1 <= image.y0)
        return false;
    if (image.x1 - image.x0 > static_cast<OPJ_UINT32>(maxDimension) ||
        image.y1 - image.y0 > static_cast<OPJ_UINT32>(maxDimension))
        return false;
    return image.color_space != OPJ_CLRSPC_CMYK && image.color_space != OPJ_CLRSPC_EYCC;
}

bool usableComponents(const opj_image_t& image) {
    const opj_image_comp_t& first = image.comps[0];
    for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& c = image.comps[i];
        if (!c.data || c.dx != 1 || c.dy != 1 || c.w != first.w || c.h != first.h || c.prec < 1 ||
            c.prec > 16)
            return false;
    }
    return first.w > 0 && first.h > 0;
}

ui::Bitmap bitmapFrom(const opj_image_t& image) {
    ui::Bitmap bitmap;
    bitmap.width = static_cast<int>(image.comps[0].w);
    bitmap.height = static_cast<int>(image.comps[0].h);
    const std::size_t count =
        static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    bitmap.pixels.resize(count);
    const bool colour = image.numcomps >= 3;
    const bool hasAlpha = image.numcomps == 2 || image.numcomps == 4;
    const bool ycc = colour && image.color_space == OPJ_CLRSPC_SYCC;
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t r = eightBit(image.comps[0], i), g = r, b = r;
        if (colour) {
            g = eightBit(image.comps[1], i);
            b = eightBit(image.comps[2], i);
        }
        if (ycc) {
            const double y = r, cb = g - 128.0, cr = b - 128.0;
            r = clampToByte(y + 1.402 * cr);
            g = clampToByte(y - 0.344136 * cb - 0.714136 * cr);
            b = clampToByte(y + 1.772 * cb);
        }
        const uint8_t a = hasAlpha ? eightBit(image.comps[image.numcomps - 1], i) : 255;
        bitmap.pixels[i] = (uint32_t{a} << 24) | (uint32_t{premultiply(r, a)} << 16) |
                           (uint32_t{premultiply(g, a)} << 8) | premultiply(b, a);
    }
    return bitmap;
}

} // namespace

bool looksLikeJPEG2000(std::span<const uint8_t> bytes) {
    return beginsWith(bytes, jp2Signature) || beginsWith(bytes, codestreamSignature);
}

std::optional<ui::Bitmap> decodeJPEG2000(std::span<const uint8_t> bytes, int maxDimension) {
    if (!looksLikeJPEG2000(bytes))
        return std::nullopt;
    MemorySource source{bytes};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(
        opj_create_decompress(beginsWith(bytes, jp2Signature) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!stream || !codec)
        return std::nullopt;
    opj_stream_set_read_function(stream.get(), readFromMemory);
    opj_stream_set_skip_function(stream.get(), skipInMemory);
    opj_stream_set_seek_function(stream.get(), seekInMemory);
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    opj_stream_set_user_data_length(stream.get(), bytes.size());
    opj_set_info_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_warning_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_error_handler(codec.get(), ignoreMessage, nullptr);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return std::nullopt;
    opj_image_t* header = nullptr;
    const bool readHeader = opj_read_header(stream.get(), codec.get(), &header);
    std::unique_ptr<opj_image_t, ImageDeleter> image(header);
    // The size is checked before any pixel is decoded, so a stream cannot ask for a huge buffer.
    if (!readHeader || !image || !usableLayout(*image, maxDimension))
        return std::nullopt;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return std::nullopt;
    if (!usableComponents(*image))
        return std::nullopt;
    return bitmapFrom(*image);
}

} // namespace appkit
