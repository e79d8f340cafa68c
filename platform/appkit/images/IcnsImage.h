#pragma once
// Decoding of ".icns" icon files: a container of one icon at several pixel sizes, each a PNG, a
// JPEG 2000 stream or the legacy run-length RGB data with a separate 8-bit mask. The input is
// untrusted: every length is checked, and what does not decode gives no image and the reason,
// never a crash.
#include "platform/views/drawing/DisplayList.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace appkit {

/// Why a file gave no image.
enum class ImageDecodeFailure {
    unreadableFile,   // missing, not a regular file, unreadable or far too large
    notAnImageFile,   // none of the image formats by its first bytes
    notAnIconFile,    // no icns header, or a header whose length is impossible
    noImageEntry,     // a well-formed container without a single entry
    truncatedEntry,   // the container ends inside an entry, or an entry's length is impossible
    tooManyEntries,   // a container of more entries than any icon file holds
    unsupportedEntry, // entries of no type or encoding that is read, or empty ones
    badRunLength,     // legacy run-length data that ends early or overruns its planes
    badPNG,           // a PNG stream that libpng rejects
    badJPEG,          // a JPEG stream that libjpeg rejects
    badJPEG2000,      // a JPEG 2000 stream that OpenJPEG rejects, or of an unusable layout
};

/// A short English phrase for log lines, e.g. "truncated entry".
const char* describe(ImageDecodeFailure failure);

class IcnsImage {
  public:
    enum class Encoding {
        png,        // PNG or JPEG 2000 stream, told apart by its signature
        packedRGB,  // is32/il32/ih32/it32: run-length (or raw) RGB, alpha from the matching mask
        packedARGB, // ic04/ic05 with an "ARGB" header: run-length alpha, red, green, blue planes
    };
    struct Representation {
        std::string type; // the four-character entry type, e.g. "ic08"
        int pixelSize = 0;
        Encoding encoding = Encoding::png;
        std::size_t offset = 0, length = 0; // of the entry's payload within the file
    };

    /// Parses the container; nullopt when it is not an icns file, holds no image entry or more
    /// entries than any icon file has (256).
    static std::optional<IcnsImage> fromData(std::vector<uint8_t> data);
    /// The same, with the reason in `failure` when it gives nullopt.
    static std::optional<IcnsImage> fromData(std::vector<uint8_t> data, ImageDecodeFailure& failure);
    static std::optional<IcnsImage> fromFile(const std::filesystem::path& path);

    const std::vector<Representation>& representations() const { return representations_; }
    /// The distinct pixel sizes on offer, ascending.
    std::vector<int> pixelSizes() const;

    /// The best bitmap for drawing at `pixelSize` pixels: the smallest representation at least
    /// that large, else the largest; a representation that fails to decode is passed over.
    /// nullptr when none decodes. Decoded bitmaps are kept.
    ui::BitmapRef bitmap(int pixelSize) const;
    ui::BitmapRef largestBitmap() const { return bitmap(0); }
    /// Why the best-ranked representation for `pixelSize` failed; meaningful when `bitmap`
    /// gave null for that size.
    ImageDecodeFailure failure(int pixelSize) const;

    /// An entry of the container, by type and payload position.
    struct Entry {
        std::string type;
        std::size_t offset = 0, length = 0;
    };

  private:
    IcnsImage() = default;
    std::vector<std::size_t> preferenceOrder(int pixelSize) const;
    ui::BitmapRef decode(std::size_t index) const;
    std::span<const uint8_t> maskFor(const std::string& imageType) const;

    std::shared_ptr<const std::vector<uint8_t>> data_;
    std::vector<Representation> representations_;
    std::vector<Entry> masks_;                                   // of the legacy RGB entries
    mutable std::map<std::size_t, ui::BitmapRef> decoded_;       // by representation index; null if it failed
    mutable std::map<std::size_t, ImageDecodeFailure> failures_; // by representation index
    bool truncated_ = false; // the container ends before an entry it declares
};

/// Decodes a PNG stream into a premultiplied bitmap; nullopt for anything libpng rejects or an
/// image larger than `maxDimension` on a side.
std::optional<ui::Bitmap> decodePNG(std::span<const uint8_t> bytes, int maxDimension = 4096);

/// The legacy icns run-length scheme: a control byte below 0x80 copies the next (byte + 1)
/// bytes, one at or above 0x80 repeats the next byte (byte - 125) times. Fills `out` exactly;
/// false when the input ends early or a run would pass the end of `out`.
bool unpackIcnsRunLength(std::span<const uint8_t> in, std::span<uint8_t> out);

/// The longest image file read: far above any real icon or picture.
inline constexpr std::uintmax_t maxImageFileLength = std::uintmax_t{64} << 20;

/// The bytes of the image file at `path` (links followed); nullopt when it is not a regular
/// file, cannot be read or is longer than `maxImageFileLength`. Never waits for a writer: a
/// named pipe is refused once opened, before anything is read.
std::optional<std::vector<uint8_t>> readImageFile(const std::filesystem::path& path);

} // namespace appkit
