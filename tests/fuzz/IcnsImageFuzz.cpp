// Reads any bytes as an ".icns" file and decodes every image it offers: the decoder must reject
// what it cannot read, never read outside the file, and give whole bitmaps.
#include "tests/fuzz/IcnsDecodeCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::decodeEveryImage(std::vector<uint8_t>(data, data + size));
    return 0;
}
