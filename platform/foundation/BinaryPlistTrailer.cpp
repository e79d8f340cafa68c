#include "platform/foundation/BinaryPlistTrailer.h"

#include <cstddef>
#include <cstdint>

namespace foundation {

namespace {

constexpr std::size_t headerSize = 8;   // "bplist00"
constexpr std::size_t trailerSize = 32; // 6 unused, offset size, reference size, 3 × 64-bit

// A big-endian unsigned integer of `width` bytes at `at`.
std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool isIntegerSize(std::uint64_t size) {
    return size >= 1 && size <= 8;
}

} // namespace

bool hasSoundBinaryPlistTrailer(std::string_view bytes) {
    if (bytes.size() < headerSize + 1 + trailerSize)
        return false;
    const std::size_t trailer = bytes.size() - trailerSize;
    const std::uint64_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const std::uint64_t referenceSize = static_cast<unsigned char>(bytes[trailer + 7]);
    const std::uint64_t objectCount = bigEndian(bytes, trailer + 8, 8);
    const std::uint64_t topObject = bigEndian(bytes, trailer + 16, 8);
    const std::uint64_t offsetTable = bigEndian(bytes, trailer + 24, 8);
    if (!isIntegerSize(offsetSize) || !isIntegerSize(referenceSize))
        return false;
    if (objectCount == 0 || topObject >= objectCount)
        return false;
    // The offset table lies after the header and ends at or before the trailer; the division
    // keeps the product of count and size from overflowing.
    if (offsetTable < headerSize || offsetTable > trailer ||
        objectCount > (trailer - offsetTable) / offsetSize)
        return false;
    // A reference must be able to name every object.
    if (referenceSize < 8 && objectCount > (std::uint64_t{1} << (8 * referenceSize)))
        return false;
    for (std::uint64_t object = 0; object < objectCount; ++object) {
        const std::uint64_t offset = bigEndian(bytes, offsetTable + object * offsetSize, offsetSize);
        if (offset < headerSize || offset >= offsetTable)
            return false;
    }
    return true;
}

} // namespace foundation
