#include "platform/foundation/EmbeddedNulStrings.h"

#include "platform/foundation/BinaryPlistTrailer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace foundation {

namespace {

constexpr std::size_t trailerSize = 32;
constexpr unsigned asciiStringType = 0x5;
constexpr unsigned integerType = 0x1;
constexpr unsigned lengthFollows = 0xF; // the length is an integer object after the marker

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Span {
    std::size_t start = 0;
    std::uint64_t length = 0;
};

// The bytes of the ASCII string object at `offset`; absent for other objects or a length that
// does not fit in the file (which the library refuses to read anyway).
std::optional<Span> asciiStringAt(std::string_view bytes, std::size_t offset) {
    const unsigned char marker = static_cast<unsigned char>(bytes[offset]);
    if (marker >> 4 != asciiStringType)
        return std::nullopt;
    Span string{offset + 1, marker & 0xFu};
    if (string.length == lengthFollows) {
        if (string.start >= bytes.size())
            return std::nullopt;
        const unsigned char lengthMarker = static_cast<unsigned char>(bytes[string.start]);
        const std::size_t width = std::size_t{1} << (lengthMarker & 0xFu);
        if (lengthMarker >> 4 != integerType || width > 8 || bytes.size() - string.start - 1 < width)
            return std::nullopt;
        string.length = bigEndian(bytes, string.start + 1, width);
        string.start += 1 + width;
    }
    if (string.start > bytes.size() || string.length > bytes.size() - string.start)
        return std::nullopt;
    return string;
}

bool binaryListHoldsAsciiStringWithNul(std::string_view bytes) {
    if (!hasSoundBinaryPlistTrailer(bytes))
        return false;
    // Every object, keys included, has its place in the offset table.
    const std::size_t trailer = bytes.size() - trailerSize;
    const std::size_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const std::uint64_t objectCount = bigEndian(bytes, trailer + 8, 8);
    const std::uint64_t offsetTable = bigEndian(bytes, trailer + 24, 8);
    for (std::uint64_t object = 0; object < objectCount; ++object) {
        const auto offset =
            static_cast<std::size_t>(bigEndian(bytes, offsetTable + object * offsetSize, offsetSize));
        if (auto string = asciiStringAt(bytes, offset);
            string && bytes.substr(string->start, string->length).find('\0') != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

bool holdsStringCutAtNul(std::string_view propertyList) {
    if (propertyList.starts_with("bplist"))
        return binaryListHoldsAsciiStringWithNul(propertyList);
    return propertyList.find('\0') != std::string_view::npos;
}

} // namespace foundation
