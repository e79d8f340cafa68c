// Decodes any bytes as the file of kept text measurements. Whatever decodes is the one encoding
// of its entries (every field has a single form: fixed widths, flags of 0 or 1, no bytes after
// the last entry), so encoding the entries again gives the same bytes, which decode to the same
// entries.
#include "tests/fuzz/FuzzCheck.h"

#include "platform/backend/text/KeptTextMeasurements.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The fingerprint the seeds are written with (FuzzSeeds.cpp).
const std::string fingerprint = "fuzz fingerprint";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto entries = backend::decodeKeptTextMeasurements(bytes, fingerprint);
    if (entries.empty())
        return 0;
    const std::string encoded = backend::encodeKeptTextMeasurements(fingerprint, entries);
    FUZZ_CHECK(encoded == bytes);
    FUZZ_CHECK(backend::decodeKeptTextMeasurements(encoded, fingerprint) == entries);
    return 0;
}
