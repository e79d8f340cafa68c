#include "platform/appkit/images/IcnsImage.h"

#include "platform/appkit/images/Jpeg2000.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace appkit {
namespace {

constexpr std::size_t headerLength = 8; // type + big-endian length
// Every size in every encoding, with masks, metadata and dark variants, makes about fifty.
constexpr std::size_t maxEntryCount = 256;

struct EntryKind {
    const char* type;
    int pixelSize;
    IcnsImage::Encoding encoding;
};

// Entry types that hold an image; masks and metadata entries are found separately or skipped.
constexpr std::array<EntryKind, 17> imageEntryKinds{{
    {"icp4", 16, IcnsImage::Encoding::png},
    {"icp5", 32, IcnsImage::Encoding::png},
    {"icp6", 64, IcnsImage::Encoding::png},
    {"ic07", 128, IcnsImage::Encoding::png},
    {"ic08", 256, IcnsImage::Encoding::png},
    {"ic09", 512, IcnsImage::Encoding::png},
    {"ic10", 1024, IcnsImage::Encoding::png},
    {"ic11", 32, IcnsImage::Encoding::png},
    {"ic12", 64, IcnsImage::Encoding::png},
    {"ic13", 256, IcnsImage::Encoding::png},
    {"ic14", 512, IcnsImage::Encoding::png},
    {"ic04", 16, IcnsImage::Encoding::packedARGB},
    {"ic05", 32, IcnsImage::Encoding::packedARGB},
    {"is32", 16, IcnsImage::Encoding::packedRGB},
    {"il32", 32, IcnsImage::Encoding::packedRGB},
    {"ih32", 48, IcnsImage::Encoding::packedRGB},
    {"it32", 128, IcnsImage::Encoding::packedRGB},
}};

const char* maskTypeFor(const std::string& type) {
    if (type == "is32")
        return "s8mk";
    if (type == "il32")
        return "l8mk";
    if (type == "ih32")
        return "h8mk";
    if (type == "it32")
        return "t8mk";
    return nullptr;
}

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

constexpr std::array<uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<uint8_t, 4> argbSignature{'A', 'R', 'G', 'B'};

uint8_t premultiply(uint8_t component, uint8_t alpha) {
    return static_cast<uint8_t>((unsigned{component} * alpha + 127) / 255);
}

uint32_t premultipliedPixel(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t{a} << 24) | (uint32_t{premultiply(r, a)} << 16) | (uint32_t{premultiply(g, a)} << 8) |
           premultiply(b, a);
}

/// Builds a bitmap from separate planes of `side` x `side` bytes; a missing alpha is opaque.
ui::BitmapRef bitmapFromPlanes(int side, const uint8_t* alpha, const uint8_t* red, const uint8_t* green,
                               const uint8_t* blue) {
    auto bitmap = std::make_shared<ui::Bitmap>();
    bitmap->width = bitmap->height = side;
    const std::size_t count = static_cast<std::size_t>(side) * side;
    bitmap->pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        bitmap->pixels[i] = premultipliedPixel(alpha ? alpha[i] : 255, red[i], green[i], blue[i]);
    return bitmap;
}

template <class Entry>
std::span<const uint8_t> payloadOf(const std::vector<uint8_t>& data, const Entry& entry) {
    return std::span<const uint8_t>(data).subspan(entry.offset, entry.length);
}

bool isMaskType(const std::string& type) {
    return type == "s8mk" || type == "l8mk" || type == "h8mk" || type == "t8mk";
}

struct ContainerEntries {
    std::vector<IcnsImage::Entry> entries; // the non-empty entries the decoder reads
    bool truncated = false;                // the file or an entry ends before its declared end
    bool tooMany = false;                  // more entries than any icon file holds
    bool skippedEntries = false;           // empty ones, or of a type that is not read
};

bool isReadEntry(const std::string& type) {
    return isMaskType(type) || std::any_of(imageEntryKinds.begin(), imageEntryKinds.end(),
                                           [&](const EntryKind& kind) { return type == kind.type; });
}

/// The entries of an icns container, or nullopt when the header is not one. A header that claims
/// more than the file holds is a truncated file: the whole entries before the cut are kept, and
/// the walk stops at the first entry whose length is impossible. Only entries the decoder reads
/// are kept, so a file of many empty or foreign entries costs no memory; past `maxEntryCount`
/// entries of any kind the walk gives up.
std::optional<ContainerEntries> containerEntries(const std::vector<uint8_t>& data) {
    if (data.size() < headerLength || std::memcmp(data.data(), "icns", 4) != 0)
        return std::nullopt;
    const std::size_t declared = readBigEndian32(data.data() + 4);
    if (declared < headerLength)
        return std::nullopt;
    const std::size_t end = std::min(declared, data.size());
    ContainerEntries container{.truncated = declared > data.size()};
    std::size_t at = headerLength, walked = 0;
    for (; end - at >= headerLength; ++walked) {
        if (walked == maxEntryCount) {
            container.tooMany = true;
            return container;
        }
        const std::size_t length = readBigEndian32(data.data() + at + 4);
        if (length < headerLength || length > end - at)
            break; // a zero length would never advance
        std::string type(reinterpret_cast<const char*>(data.data() + at), 4);
        if (length > headerLength && isReadEntry(type))
            container.entries.push_back({std::move(type), at + headerLength, length - headerLength});
        else
            container.skippedEntries = true; // table of contents, version, names, empty entries, ...
        at += length;
    }
    if (at != end)
        container.truncated = true; // a cut entry, or a few bytes too short for a header
    return container;
}

} // namespace

bool unpackIcnsRunLength(std::span<const uint8_t> in, std::span<uint8_t> out) {
    std::size_t read = 0, written = 0;
    while (written < out.size()) {
        if (read >= in.size())
            return false;
        const uint8_t control = in[read++];
        if (control < 0x80) {
            const std::size_t count = std::size_t{control} + 1;
            if (count > in.size() - read || count > out.size() - written)
                return false;
            std::memcpy(out.data() + written, in.data() + read, count);
            read += count;
            written += count;
        } else {
            const std::size_t count = std::size_t{control} - 125;
            if (read >= in.size() || count > out.size() - written)
                return false;
            std::memset(out.data() + written, in[read++], count);
            written += count;
        }
    }
    return true;
}

std::optional<ui::Bitmap> decodePNG(std::span<const uint8_t> bytes, int maxDimension) {
    // libpng's simplified reader does its own setjmp/longjmp error recovery and reports through
    // the return values, so a corrupt stream unwinds cleanly here.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxDimension) ||
        image.height > static_cast<png_uint_32>(maxDimension)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Read straight into the bitmap's own pixels, so the picture is held once: in the byte order
    // that puts alpha, red, green and blue where the 32-bit pixel has them, then premultiplied.
    image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    ui::Bitmap bitmap;
    bitmap.width = static_cast<int>(image.width);
    bitmap.height = static_cast<int>(image.height);
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    for (uint32_t& p : bitmap.pixels)
        p = premultipliedPixel(static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(p >> 16),
                               static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
    png_image_free(&image);
    return bitmap;
}

const char* describe(ImageDecodeFailure failure) {
    switch (failure) {
    case ImageDecodeFailure::unreadableFile:
        return "unreadable file";
    case ImageDecodeFailure::notAnImageFile:
        return "not an image file";
    case ImageDecodeFailure::notAnIconFile:
        return "not an icon file";
    case ImageDecodeFailure::noImageEntry:
        return "no image entry";
    case ImageDecodeFailure::truncatedEntry:
        return "truncated entry";
    case ImageDecodeFailure::tooManyEntries:
        return "too many entries";
    case ImageDecodeFailure::unsupportedEntry:
        return "unsupported entry";
    case ImageDecodeFailure::badRunLength:
        return "bad run-length data";
    case ImageDecodeFailure::badPNG:
        return "bad PNG";
    case ImageDecodeFailure::badJPEG:
        return "bad JPEG";
    case ImageDecodeFailure::badJPEG2000:
        return "bad JPEG 2000";
    }
    return "unknown failure";
}

std::optional<IcnsImage> IcnsImage::fromData(std::vector<uint8_t> data) {
    ImageDecodeFailure ignored{};
    return fromData(std::move(data), ignored);
}

std::optional<IcnsImage> IcnsImage::fromData(std::vector<uint8_t> data, ImageDecodeFailure& failure) {
    const auto container = containerEntries(data);
    if (!container) {
        failure = ImageDecodeFailure::notAnIconFile;
        return std::nullopt;
    }
    if (container->tooMany) {
        failure = ImageDecodeFailure::tooManyEntries;
        return std::nullopt;
    }
    IcnsImage icns;
    icns.truncated_ = container->truncated;
    for (const auto& entry : container->entries) {
        const auto kind = std::find_if(imageEntryKinds.begin(), imageEntryKinds.end(),
                                       [&](const EntryKind& k) { return entry.type == k.type; });
        if (kind != imageEntryKinds.end())
            icns.representations_.push_back(
                {entry.type, kind->pixelSize, kind->encoding, entry.offset, entry.length});
        else
            icns.masks_.push_back(entry);
    }
    if (icns.representations_.empty()) {
        failure = icns.truncated_                                     ? ImageDecodeFailure::truncatedEntry
                  : container->skippedEntries || !icns.masks_.empty() ? ImageDecodeFailure::unsupportedEntry
                                                                      : ImageDecodeFailure::noImageEntry;
        return std::nullopt;
    }
    icns.data_ = std::make_shared<const std::vector<uint8_t>>(std::move(data));
    return icns;
}

std::optional<std::vector<uint8_t>> readImageFile(const std::filesystem::path& path) {
    // Opened without waiting (a named pipe would block until a writer came) and checked on the
    // open descriptor, so nothing swapped in after a check is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uintmax_t>(status.st_size) > maxImageFileLength)
        return std::nullopt;
    std::vector<uint8_t> data(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (filled < data.size()) {
        const ssize_t got = ::read(fd, data.data() + filled, data.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt; // an error, or the file shrank while it was read
        filled += static_cast<std::size_t>(got);
    }
    return data;
}

std::optional<IcnsImage> IcnsImage::fromFile(const std::filesystem::path& path) {
    auto data = readImageFile(path);
    return data ? fromData(std::move(*data)) : std::nullopt;
}

std::vector<int> IcnsImage::pixelSizes() const {
    std::vector<int> sizes;
    for (const auto& r : representations_)
        sizes.push_back(r.pixelSize);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

std::vector<std::size_t> IcnsImage::preferenceOrder(int pixelSize) const {
    // Order: large enough and smallest first, then the rest largest first; at one size a PNG
    // (with its full alpha) before the legacy encodings.
    std::vector<std::size_t> order(representations_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto rank = [&](std::size_t i) {
        const auto& r = representations_[i];
        const bool largeEnough = pixelSize > 0 && r.pixelSize >= pixelSize;
        return std::make_tuple(largeEnough ? 0 : 1, largeEnough ? r.pixelSize : -r.pixelSize,
                               r.encoding == Encoding::png ? 0 : 1, i);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    return order;
}

ui::BitmapRef IcnsImage::bitmap(int pixelSize) const {
    for (std::size_t index : preferenceOrder(pixelSize))
        if (ui::BitmapRef decodedBitmap = decode(index))
            return decodedBitmap;
    return nullptr;
}

ImageDecodeFailure IcnsImage::failure(int pixelSize) const {
    for (std::size_t index : preferenceOrder(pixelSize)) {
        decode(index);
        if (auto found = failures_.find(index); found != failures_.end())
            return found->second;
    }
    return truncated_ ? ImageDecodeFailure::truncatedEntry : ImageDecodeFailure::noImageEntry;
}

namespace {

ui::BitmapRef shared(std::optional<ui::Bitmap> bitmap) {
    return bitmap ? std::make_shared<const ui::Bitmap>(std::move(*bitmap)) : nullptr;
}

/// A compressed picture: PNG, or JPEG 2000 as older tools wrote from 256 pixels up.
ui::BitmapRef decodeCompressedEntry(std::span<const uint8_t> payload, ImageDecodeFailure& failure) {
    ui::BitmapRef bitmap;
    if (startsWith(payload, pngSignature)) {
        if (!(bitmap = shared(decodePNG(payload))))
            failure = ImageDecodeFailure::badPNG;
    } else if (looksLikeJPEG2000(payload)) {
        if (!(bitmap = shared(decodeJPEG2000(payload))))
            failure = ImageDecodeFailure::badJPEG2000;
    } else {
        failure = ImageDecodeFailure::unsupportedEntry;
    }
    return bitmap;
}

ui::BitmapRef decodePackedARGB(std::span<const uint8_t> payload, int side, ImageDecodeFailure& failure) {
    if (!startsWith(payload, argbSignature))
        return decodeCompressedEntry(payload, failure);
    const std::size_t plane = static_cast<std::size_t>(side) * side;
    std::vector<uint8_t> planes(plane * 4);
    if (!unpackIcnsRunLength(payload.subspan(argbSignature.size()), planes)) {
        failure = ImageDecodeFailure::badRunLength;
        return nullptr;
    }
    return bitmapFromPlanes(side, &planes[0], &planes[plane], &planes[2 * plane], &planes[3 * plane]);
}

/// RGB data: raw with a pad byte per pixel when it is exactly that long, else run-length planes.
ui::BitmapRef decodePackedRGB(std::span<const uint8_t> payload, std::span<const uint8_t> mask, int side,
                              bool hasZeroHeader, ImageDecodeFailure& failure) {
    const std::size_t plane = static_cast<std::size_t>(side) * side;
    std::vector<uint8_t> planes(plane * 3);
    if (payload.size() == plane * 4) {
        for (std::size_t i = 0; i < plane; ++i)
            for (std::size_t c = 0; c < 3; ++c)
                planes[c * plane + i] = payload[i * 4 + 1 + c];
    } else {
        if (hasZeroHeader)
            payload = payload.subspan(std::min<std::size_t>(4, payload.size()));
        if (!unpackIcnsRunLength(payload, planes)) {
            failure = ImageDecodeFailure::badRunLength;
            return nullptr;
        }
    }
    // A mask of the wrong size is ignored rather than read past: the icon is then opaque.
    const uint8_t* alpha = mask.size() == plane ? mask.data() : nullptr;
    return bitmapFromPlanes(side, alpha, &planes[0], &planes[plane], &planes[2 * plane]);
}

} // namespace

std::span<const uint8_t> IcnsImage::maskFor(const std::string& imageType) const {
    const char* maskType = maskTypeFor(imageType);
    for (const auto& entry : masks_)
        if (maskType && entry.type == maskType)
            return payloadOf(*data_, entry);
    return {};
}

ui::BitmapRef IcnsImage::decode(std::size_t index) const {
    if (auto found = decoded_.find(index); found != decoded_.end())
        return found->second;
    const Representation& r = representations_[index];
    const auto payload = payloadOf(*data_, r);
    ui::BitmapRef result;
    ImageDecodeFailure failure{};
    switch (r.encoding) {
    case Encoding::png:
        result = decodeCompressedEntry(payload, failure);
        break;
    case Encoding::packedARGB:
        result = decodePackedARGB(payload, r.pixelSize, failure);
        break;
    case Encoding::packedRGB:
        result = decodePackedRGB(payload, maskFor(r.type), r.pixelSize, r.type == "it32", failure);
        break;
    }
    decoded_[index] = result;
    if (!result)
        failures_[index] = failure;
    return result;
}

} // namespace appkit
