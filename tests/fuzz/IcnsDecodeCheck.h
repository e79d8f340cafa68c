#pragma once
// What the icon fuzz targets assert of a container: every image it offers decodes to a whole
// bitmap or to none.
#include "tests/fuzz/FuzzCheck.h"

#include "platform/appkit/images/IcnsImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzing {

inline void checkBitmap(const ui::BitmapRef& bitmap) {
    if (!bitmap)
        return;
    FUZZ_CHECK(bitmap->width > 0 && bitmap->height > 0);
    FUZZ_CHECK(bitmap->pixels.size() == static_cast<std::size_t>(bitmap->width) * bitmap->height);
}

inline void decodeEveryImage(std::vector<uint8_t> file) {
    const auto image = appkit::IcnsImage::fromData(std::move(file));
    if (!image)
        return;
    // Asking for each size on offer decodes the best entry for it, and the others when it fails.
    for (const int pixelSize : image->pixelSizes())
        checkBitmap(image->bitmap(pixelSize));
    checkBitmap(image->largestBitmap());
}

} // namespace fuzzing
