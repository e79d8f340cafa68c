/*
 * Decodes JPEG 2000 data held in memory into a bitmap of premultiplied 32-bit pixels with
 * OpenJPEG. Before the library sees the bytes, the SIZ marker is parsed by hand, either from a
 * bare codestream or from the codestream box of a JP2 file, and its declared size, tile count,
 * component count, depth and sampling are bounded. Only then is a codec fed the bytes through
 * in-memory read, skip and seek callbacks. The header OpenJPEG reads is checked again, the pixels
 * are decoded and the components checked once more, and each sample is scaled to 8 bits and packed
 * as alpha, red, green and blue.
 */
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

// OpenJPEG sets up every tile of the grid while it reads the main header (some kilobytes each),
// so the grid is bounded before it gets the stream. Real pictures have one tile, or a few dozen.
constexpr uint64_t maxTileCount = 1024;
constexpr uint32_t maxComponentCount = 4; // grey, grey and alpha, RGB, RGBA
constexpr uint32_t maxPrecision = 16;

// Reads `width` bytes from `at`, most significant first. The caller has already checked that they
// lie within `bytes`. With a width of 4 the whole uint32_t is filled, so nothing is shifted out.
uint32_t bigEndian(std::span<const uint8_t> bytes, std::size_t at, std::size_t width) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// The number of tiles needed to cover from the tile grid's origin to `end`, rounded up. With end
// 1000, origin 0 and size 256 this gives (1000 + 255) / 256 = 4. It is computed in 64 bits so the
// sum cannot wrap.
uint64_t tilesAlong(uint32_t end, uint32_t tileOrigin, uint32_t tileSize) {
    return (uint64_t{end} - tileOrigin + tileSize - 1) / tileSize;
}

/// The SIZ marker that must follow the start of a codestream: its fixed fields, then three bytes
/// (depth and sign, horizontal and vertical sampling) per component.
std::optional<JPEG2000Layout> codestreamLayout(std::span<const uint8_t> codestream) {
    // Offsets from the start of the codestream: the SIZ length follows the four signature bytes,
    // the component count sits at 40, and the per-component records begin at 42.
    constexpr std::size_t fixedLength = 38, lengthAt = 4, componentsAt = 42;
    if (!beginsWith(codestream, codestreamSignature) || codestream.size() < componentsAt)
        return std::nullopt;
    const uint32_t markerLength = bigEndian(codestream, lengthAt, 2);
    const uint32_t componentCount = bigEndian(codestream, 40, 2);
    // The length must match the component count exactly, and the span must hold all of it. With n
    // components the last record ends at 42 + 3n = lengthAt + markerLength, so the loop below
    // never reads past the span.
    if (markerLength != fixedLength + 3 * componentCount || codestream.size() < lengthAt + markerLength)
        return std::nullopt;
    // Field 0 is at offset 8, and each of the eight 32-bit fields follows the one before.
    auto field = [&](std::size_t index) { return bigEndian(codestream, 8 + 4 * index, 4); };
    const uint32_t right = field(0), bottom = field(1), left = field(2), top = field(3);
    const uint32_t tileWidth = field(4), tileHeight = field(5), tileLeft = field(6), tileTop = field(7);
    // The first tile must start at or before the image and reach into it.
    if (right <= left || bottom <= top || tileWidth == 0 || tileHeight == 0 || tileLeft > left ||
        tileTop > top || uint64_t{tileLeft} + tileWidth <= left || uint64_t{tileTop} + tileHeight <= top)
        return std::nullopt;
    // Width and height leave out the image area's offset. The tile count covers the grid from its
    // own origin, so a grid that starts before the image can add a row or column of tiles.
    JPEG2000Layout layout{.width = right - left,
                          .height = bottom - top,
                          .tileCount = tilesAlong(right, tileLeft, tileWidth) *
                                       tilesAlong(bottom, tileTop, tileHeight),
                          .componentCount = componentCount};
    for (uint32_t i = 0; i < componentCount; ++i) {
        const std::size_t at = componentsAt + 3 * std::size_t{i};
        // The low seven bits hold the depth minus one and the top bit the sign, so a byte of 7
        // means 8 bits.
        layout.maxPrecision = std::max<uint32_t>(layout.maxPrecision, (codestream[at] & 0x7F) + 1u);
        // Any sampling step other than 1 in either direction marks the stream as subsampled, which
        // withinBounds refuses.
        layout.subsampled = layout.subsampled || codestream[at + 1] != 1 || codestream[at + 2] != 1;
    }
    return layout;
}

/// The contents of the JP2 file's codestream box. A box is a 32-bit length (1: a 64-bit length
/// follows the type; 0: up to the end of the file) and a four-character type.
std::optional<std::span<const uint8_t>> codestreamBox(std::span<const uint8_t> file) {
    // `at` never passes the end, because every accepted box fits in what remains, so the
    // subtraction cannot wrap. Fewer than 8 remaining bytes cannot hold a box header.
    for (std::size_t at = 0; file.size() - at >= 8;) {
        uint64_t length = bigEndian(file, at, 4);
        std::size_t headerLength = 8;
        if (length == 1) {
            // An extended length needs 16 bytes of header.
            if (file.size() - at < 16)
                return std::nullopt;
            length = (uint64_t{bigEndian(file, at + 8, 4)} << 32) | bigEndian(file, at + 12, 4);
            headerLength = 16;
        } else if (length == 0) {
            length = file.size() - at;
        }
        // A length shorter than its own header would not move `at` forward and would loop. One
        // longer than what remains would reach past the file. Either ends the search with nothing.
        if (length < headerLength || length > file.size() - at)
            return std::nullopt;
        // The type follows the 32-bit length. The first matching box wins and is returned without
        // its header.
        if (std::memcmp(file.data() + at + 4, "jp2c", 4) == 0)
            return file.subspan(at + headerLength, static_cast<std::size_t>(length) - headerLength);
        // This fits in size_t, since the check above bounds `length` by what remains.
        at += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

// Every declared quantity is bounded before OpenJPEG allocates. With `maxDimension` 4096 the
// sample limit is 4096 × 4096, so an RGBA image passes only up to 2048 × 2048 and an RGB one up to
// about 2364 on a side, while a grey image may take the full 4096.
bool withinBounds(const JPEG2000Layout& layout, int maxDimension) {
    const auto side = static_cast<uint64_t>(maxDimension);
    return layout.width <= side && layout.height <= side && layout.tileCount <= maxTileCount &&
           layout.componentCount >= 1 && layout.componentCount <= maxComponentCount &&
           layout.maxPrecision <= maxPrecision && !layout.subsampled &&
           uint64_t{layout.width} * layout.height * layout.componentCount <= side * side;
}

// OpenJPEG reads through callbacks; these serve it the bytes in memory, never past their end.
struct MemorySource {
    std::span<const uint8_t> bytes;
    // The next byte to serve. The three callbacks keep it within 0 to bytes.size().
    std::size_t position = 0;
};

// Copies at most what remains: with 10 bytes left and a request for 64, it copies 10 and returns
// 10.
OPJ_SIZE_T readFromMemory(void* buffer, OPJ_SIZE_T count, void* user) {
    auto& source = *static_cast<MemorySource*>(user);
    if (source.position >= source.bytes.size())
        return static_cast<OPJ_SIZE_T>(-1); // the end of the stream, as OpenJPEG expects it
    const std::size_t available = std::min<std::size_t>(count, source.bytes.size() - source.position);
    std::memcpy(buffer, source.bytes.data() + source.position, available);
    source.position += available;
    return available;
}

// Moves by `count`, backwards when it is negative, but clamps the new position to 0 to size and
// returns the distance actually moved. From position 10 in 20 bytes, a skip of 50 lands on 20 and
// returns 10.
OPJ_OFF_T skipInMemory(OPJ_OFF_T count, void* user) {
    auto& source = *static_cast<MemorySource*>(user);
    const auto size = static_cast<OPJ_OFF_T>(source.bytes.size());
    const auto from = static_cast<OPJ_OFF_T>(source.position);
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(from + count, 0, size);
    source.position = static_cast<std::size_t>(to);
    return to - from;
}

// Sets an absolute position. The end itself, an offset equal to the size, is allowed. Any other
// offset outside the bytes is refused and leaves the position unchanged.
OPJ_BOOL seekInMemory(OPJ_OFF_T offset, void* user) {
    auto& source = *static_cast<MemorySource*>(user);
    if (offset < 0 || static_cast<uint64_t>(offset) > source.bytes.size())
        return OPJ_FALSE;
    source.position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

// Info, warnings and errors are all dropped; failures are seen through the return values instead.
void ignoreMessage(const char*, void*) {}

// These let unique_ptr release OpenJPEG's objects on every early return.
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
    // Signed samples are shifted up by half their range, so for 8 bits −128 becomes 0 and 127
    // becomes 255. This relies on prec being 1 to 16, which usableComponents checks before any
    // call.
    int64_t value = component.data[index];
    if (component.sgnd)
        value += int64_t{1} << (component.prec - 1);
    const int64_t top = (int64_t{1} << component.prec) - 1;
    value = std::clamp<int64_t>(value, 0, top);
    // Scales with rounding: for 12 bits, top is 4095 and a sample of 2048 gives (2048·255 + 2047)
    // / 4095 = 128.
    return static_cast<uint8_t>((value * 255 + top / 2) / top);
}

// Rounds to the nearest integer and then clamps, because the YCC conversion can produce results
// outside 0 to 255.
uint8_t clampToByte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Scales a channel by alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100, and
// at alpha 255 the channel is unchanged.
uint8_t premultiply(uint8_t component, uint8_t alpha) {
    return static_cast<uint8_t>((unsigned{component} * alpha + 127) / 255);
}

// Checks the header OpenJPEG read, not the hand-parsed one. It requires the same side limit, one
// to four components, and a colour space other than CMYK or EYCC, which bitmapFrom does not
// convert.
bool usableLayout(const opj_image_t& image, int maxDimension) {
    if (image.numcomps < 1 || image.numcomps > 4 || image.x1 <= image.x0 || image.y1 <= image.y0)
        return false;
    if (image.x1 - image.x0 > static_cast<OPJ_UINT32>(maxDimension) ||
        image.y1 - image.y0 > static_cast<OPJ_UINT32>(maxDimension))
        return false;
    return image.color_space != OPJ_CLRSPC_CMYK && image.color_space != OPJ_CLRSPC_EYCC;
}

// Runs after decoding, because sample buffers exist only then. Each component needs data, no
// subsampling, the first component's size, and a depth of 1 to 16 bits; eightBit's shifts and
// division depend on that range, and bitmapFrom indexes every component with the first one's pixel
// count.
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

// Component roles follow from their count: one is grey, two are grey and alpha, three are RGB,
// four are RGBA, with alpha last. Pixels are packed as alpha, red, green, blue from the high byte,
// with the colours premultiplied.
ui::Bitmap bitmapFrom(const opj_image_t& image) {
    ui::Bitmap bitmap;
    bitmap.width = static_cast<int>(image.comps[0].w);
    bitmap.height = static_cast<int>(image.comps[0].h);
    const std::size_t count =
        static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    bitmap.pixels.resize(count);
    const bool colour = image.numcomps >= 3;
    const bool hasAlpha = image.numcomps == 2 || image.numcomps == 4;
    // Only three- or four-component sYCC is converted; any other colour space is taken as RGB.
    const bool ycc = colour && image.color_space == OPJ_CLRSPC_SYCC;
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t r = eightBit(image.comps[0], i), g = r, b = r;
        if (colour) {
            g = eightBit(image.comps[1], i);
            b = eightBit(image.comps[2], i);
        }
        if (ycc) {
            // Converts full-range YCbCr to RGB, with the chroma centred on 128.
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

// A bare codestream is parsed directly. A JP2 file first has its boxes walked to find the
// codestream.
std::optional<JPEG2000Layout> readJPEG2000Layout(std::span<const uint8_t> bytes) {
    if (beginsWith(bytes, codestreamSignature))
        return codestreamLayout(bytes);
    if (!beginsWith(bytes, jp2Signature))
        return std::nullopt;
    const auto codestream = codestreamBox(bytes);
    return codestream ? codestreamLayout(*codestream) : std::nullopt;
}

// The steps run in a fixed order: the hand-parsed layout is bounded, the stream and codec are set
// up, the header is read and checked, and only then are pixels decoded.
std::optional<ui::Bitmap> decodeJPEG2000(std::span<const uint8_t> bytes, int maxDimension) {
    const auto layout = readJPEG2000Layout(bytes);
    if (!layout || !withinBounds(*layout, maxDimension))
        return std::nullopt;
    // Declared before the stream so that it outlives it. The unique_ptrs below are destroyed in
    // reverse order (image, codec, stream), all before `source`.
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
    // Takes ownership at once, so a header OpenJPEG produced is freed even when reading reported
    // failure.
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
