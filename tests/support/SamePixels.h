#pragma once
// Whether two rasters hold exactly the same pixels, row by row (their strides may differ).
#include "platform/backend/render/CairoRenderer.h"

#include <cstddef>
#include <cstring>

namespace testsupport {

inline bool samePixels(const backend::RasterImage& a, const backend::RasterImage& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.data() + y * a.stride(), b.data() + y * b.stride(), std::size_t(a.width()) * 4) !=
            0)
            return false;
    return true;
}

} // namespace testsupport
