#include "platform/backend/render/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace backend {
namespace {

constexpr int channels = 4;

/// The average of a window of pixels, rounded to nearest, by a multiplication in 32 bits (which
/// vectorises): for sums below 256 widths, `(x * reciprocal) >> 23` is exactly `x / width` while
/// the width is at most 181 (the error x * (reciprocal * width - 2^23) stays below 2^23, and
/// x * reciprocal below 2^32).
struct SmallAverage {
    explicit SmallAverage(int radius)
        : width(2 * static_cast<uint32_t>(radius) + 1), half(width / 2),
          reciprocal(((1u << 23) + width - 1) / width) {}
    uint8_t operator()(uint32_t sum) const { return static_cast<uint8_t>(((sum + half) * reciprocal) >> 23); }
    uint32_t width, half, reciprocal;
};

constexpr int largestSmallRadius = 90;

/// The same in 64 bits for wider windows: `(x * reciprocal) >> 40` is exactly `x / width` while
/// the width is below 65536 (the error x * (reciprocal * width - 2^40) stays below 2^40).
struct FastAverage {
    explicit FastAverage(int radius)
        : width(2 * static_cast<uint32_t>(radius) + 1), half(width / 2),
          reciprocal(((uint64_t{1} << 40) + width - 1) / width) {}
    uint8_t operator()(uint32_t sum) const {
        return static_cast<uint8_t>((static_cast<uint64_t>(sum + half) * reciprocal) >> 40);
    }
    uint32_t width, half;
    uint64_t reciprocal;
};

/// The same for wider windows, by division.
struct WideAverage {
    explicit WideAverage(int radius) : width(2 * static_cast<uint64_t>(radius) + 1) {}
    uint8_t operator()(uint32_t sum) const { return static_cast<uint8_t>((sum + width / 2) / width); }
    uint64_t width;
};

constexpr int largestFastRadius = 32767;

/// Past this every window sums to less than half its width (no image is wider than 32767
/// pixels) and the blur leaves nothing: a wider one gives the same.
constexpr double largestSigma = 1e8;

/// One box blur of radius `r` along each row of `from`, written to `to`. The window enters the
/// row, slides along it, and leaves it: three loops, so the one that does most has no test.
template <typename Average>
void blurRows(const uint8_t* from, uint8_t* to, int width, int height, std::ptrdiff_t stride, int r) {
    const Average average(r);
    const int slideFrom = std::min(r, width), leaveFrom = std::max(slideFrom, width - r - 1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = from + y * stride;
        uint8_t* out = to + y * stride;
        uint32_t sum[channels] = {};
        for (int i = 0; i <= std::min(r, width - 1); ++i)
            for (int c = 0; c < channels; ++c)
                sum[c] += in[i * channels + c];
        int i = 0;
        for (; i < slideFrom; ++i) {
            for (int c = 0; c < channels; ++c)
                out[i * channels + c] = average(sum[c]);
            if (i + r + 1 < width)
                for (int c = 0; c < channels; ++c)
                    sum[c] += in[(i + r + 1) * channels + c];
        }
        for (; i < leaveFrom; ++i)
            for (int c = 0; c < channels; ++c) {
                out[i * channels + c] = average(sum[c]);
                sum[c] += in[(i + r + 1) * channels + c] - in[(i - r) * channels + c];
            }
        for (; i < width; ++i)
            for (int c = 0; c < channels; ++c) {
                out[i * channels + c] = average(sum[c]);
                sum[c] -= in[(i - r) * channels + c];
            }
    }
}

/// One box blur of radius `r` along each column of `from`, written to `to`: a running sum per
/// column, moved down a row at a time so that memory is read in order.
template <typename Average>
void blurColumns(const uint8_t* from, uint8_t* to, int width, int height, std::ptrdiff_t stride, int r,
                 std::vector<uint32_t>& sums) {
    const Average average(r);
    const std::size_t bytes = static_cast<std::size_t>(width) * channels;
    sums.assign(bytes, 0);
    uint32_t* sum = sums.data();
    for (int y = 0; y <= std::min(r, height - 1); ++y) {
        const uint8_t* row = from + y * stride;
        for (std::size_t k = 0; k < bytes; ++k)
            sum[k] += row[k];
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* out = to + y * stride;
        for (std::size_t k = 0; k < bytes; ++k)
            out[k] = average(sum[k]);
        if (y + r + 1 < height) {
            const uint8_t* entering = from + (y + r + 1) * stride;
            for (std::size_t k = 0; k < bytes; ++k)
                sum[k] += entering[k];
        }
        if (y - r >= 0) {
            const uint8_t* leaving = from + (y - r) * stride;
            for (std::size_t k = 0; k < bytes; ++k)
                sum[k] -= leaving[k];
        }
    }
}

} // namespace

std::array<int, 3> boxRadiiForGaussian(double sigma) {
    constexpr int passes = 3;
    sigma = std::clamp(std::isfinite(sigma) ? sigma : 0.0, 0.0, largestSigma);
    const double idealWidth = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(idealWidth));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double l = lower;
    const double idealLowerCount =
        (12 * sigma * sigma - passes * l * l - 4 * passes * l - 3 * passes) / (-4 * l - 4);
    const int lowerCount = static_cast<int>(std::lround(idealLowerCount));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

void gaussianBlur(uint8_t* pixels, int width, int height, int stride, double sigma) {
    if (!(sigma >= 0.25) || !pixels || width <= 0 || height <= 0)
        return;
    // The rows are blurred into a spare buffer, and its columns back into the pixels. Kept per
    // thread: shadows are blurred frame after frame.
    thread_local std::vector<uint8_t> spare;
    thread_local std::vector<uint32_t> sums;
    const std::size_t size = static_cast<std::size_t>(stride) * height;
    if (spare.size() < size)
        spare.resize(size);
    uint8_t* const from = pixels;
    uint8_t* const to = spare.data();
    for (int r : boxRadiiForGaussian(sigma)) {
        if (r <= 0)
            continue;
        if (r <= largestSmallRadius) {
            blurRows<SmallAverage>(from, to, width, height, stride, r);
            blurColumns<SmallAverage>(to, from, width, height, stride, r, sums);
        } else if (r <= largestFastRadius) {
            blurRows<FastAverage>(from, to, width, height, stride, r);
            blurColumns<FastAverage>(to, from, width, height, stride, r, sums);
        } else {
            blurRows<WideAverage>(from, to, width, height, stride, r);
            blurColumns<WideAverage>(to, from, width, height, stride, r, sums);
        }
    }
}

} // namespace backend
