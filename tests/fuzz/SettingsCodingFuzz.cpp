// Decodes any JSON text as one of the kit's settings types, chosen by the first byte. A value
// that decodes must encode, and its encoding must decode to an equal value that encodes to the
// same text: what the kit reads from stored settings it can write back unchanged.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/SettingsTypes.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

template <class T> void decodeAndRecode(std::string_view json) {
    std::optional<T> value;
    try {
        value.emplace(foundation::decodeJSON<T>(json));
    } catch (const foundation::DecodingError&) {
        return; // refused with the platform's error: what a decoder should do with bad input
    }
    std::string encoded;
    try {
        encoded = foundation::encodeJSON(*value);
    } catch (const foundation::EncodingError&) {
        FUZZ_CHECK(!"a decoded value could not be encoded");
    }
    std::optional<T> again;
    try {
        again.emplace(foundation::decodeJSON<T>(encoded));
    } catch (const foundation::DecodingError&) {
        FUZZ_CHECK(!"an encoded value could not be decoded");
    }
    if constexpr (std::equality_comparable<T>)
        FUZZ_CHECK(*again == *value);
    FUZZ_CHECK(foundation::encodeJSON(*again) == encoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view json(reinterpret_cast<const char*>(data + 1), size - 1);
    withSettingsType(data[0], [&]<class T>() { decodeAndRecode<T>(json); });
    return 0;
}
