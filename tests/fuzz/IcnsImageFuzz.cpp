// Reads any bytes as an ".icns" file and decodes every image it offers: the decoder must reject
// what it cannot read, never read outside the file, and give whole bitmaps.
#include "tests/fuzz/FuzzCheck.h"

#include "platform/appkit/images/IcnsImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void checkBitmap(const ui::BitmapRef& bitmap) {
    if (!bitmap)
        return;
    FUZZ_CHECK(bitmap->width > 0 && bitmap->height > 0);
    FUZZ_CHECK(bitmap->pixels.size() == static_cast<std::size_t>(bitmap->width) * bitmap->height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto image = appkit::IcnsImage::fromData(std::vector<uint8_t>(data, data + size));
    if (!image)
        return 0;
    // Asking for each size on offer decodes the best entry for it, and the others when it fails.
    for (const int pixelSize : image->pixelSizes())
        checkBitmap(image->bitmap(pixelSize));
    checkBitmap(image->largestBitmap());
    return 0;
}
