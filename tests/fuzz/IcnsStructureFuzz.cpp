// Reads the bytes as records of icon entries (tests/fuzz/IcnsRecords.h), assembles the well-formed
// container they describe and decodes every image it offers. Where the byte-level target mostly
// meets the container's length checks, this one spends its time in the codecs behind them.
#include "tests/fuzz/IcnsDecodeCheck.h"
#include "tests/fuzz/IcnsRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::decodeEveryImage(fuzzing::icnsFromRecords(std::span<const uint8_t>(data, size)));
    return 0;
}
