/*
 * Checks backend::gaussianBlur on premultiplied 4-byte pixels against a slow reference built from
 * its definition. The reference takes the box radii backend::boxRadiiForGaussian gives for a sigma
 * and, for each one, averages along rows and then along columns. The blur under test must yield
 * the same bytes exactly, row padding included. A second test checks that tiny, negative and NaN
 * sigmas leave the pixels as they were.
 */
#include "platform/backend/render/GaussianBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

/// Premultiplied pixels, `stride` bytes a row (with padding past the last pixel).
struct Pixels {
    // Sizes in pixels, except stride, which is in bytes.
    int width, height, stride;
    std::vector<uint8_t> bytes;

    static Pixels random(int width, int height, unsigned seed) {
        // Eight bytes of padding a row, zeroed by resize, so a blur that wrote past a row's last
        // pixel would differ from the reference, which never touches them.
        Pixels p{width, height, width * 4 + 8, {}};
        p.bytes.resize(static_cast<std::size_t>(p.stride) * height);
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Each colour byte is drawn from 0..alpha so the pixels stay valid premultiplied
                // values; a transparent pixel gets all zeros.
                const int alpha = static_cast<int>(random() % 256);
                uint8_t* px = p.at(x, y);
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<uint8_t>(alpha ? random() % (alpha + 1) : 0);
                px[3] = static_cast<uint8_t>(alpha);
            }
        return p;
    }
    // The row index is widened before it is multiplied by the stride.
    uint8_t* at(int x, int y) { return bytes.data() + static_cast<std::ptrdiff_t>(y) * stride + x * 4; }
};

/// One box pass by its definition: the average of the 2r + 1 pixels around each, rounded to
/// nearest, with transparency outside the line.
void referenceBoxPass(Pixels& p, int r, bool rows) {
    const int lines = rows ? p.height : p.width, length = rows ? p.width : p.height;
    // The divisor is the full window even where the window runs past the line's ends, which is how
    // pixels outside count as transparent; long long keeps 2r + 1 from overflowing at huge sigmas.
    const long long width = 2LL * r + 1;
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) { return rows ? p.at(i, line) : p.at(line, i); };
        // The sums read from this copy of the line, since writing results in place would feed
        // already averaged pixels into their neighbours' sums.
        std::vector<uint8_t> before(static_cast<std::size_t>(length) * 4);
        for (int i = 0; i < length; ++i)
            std::copy_n(pixel(i), 4, &before[static_cast<std::size_t>(i) * 4]);
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c) {
                long long sum = 0;
                for (long long j = std::max(0LL, i - (long long)r);
                     j <= std::min<long long>(length - 1, i + (long long)r); ++j)
                    sum += before[static_cast<std::size_t>(j) * 4 + c];
                // Adding half the width before the integer division rounds to nearest: a sum of 10
                // over a width of 3 gives (10 + 1) / 3 = 3.
                pixel(i)[c] = static_cast<uint8_t>((sum + width / 2) / width);
            }
    }
}

void referenceBlur(Pixels& p, double sigma) {
    // A radius of 0 or less is skipped, so a sigma whose radii are all zero leaves the image
    // unchanged.
    for (int r : backend::boxRadiiForGaussian(sigma))
        if (r > 0) {
            referenceBoxPass(p, r, true);
            referenceBoxPass(p, r, false);
        }
}

} // namespace

TEST(GaussianBlur, MatchesThreeBoxPassesEachWayByTheirDefinition) {
    // Sizes narrower and wider than the windows; sigmas from one pixel's blur to windows wider
    // than the image, whose averages are divided in other ways.
    const struct {
        int width, height;
        double sigma;
    } cases[] = {{23, 17, 0.5}, {23, 17, 1}, {40, 9, 2.5},  {9, 40, 6}, {31, 31, 14},
                 {5, 3, 30},    {7, 5, 100}, {6, 4, 40000}, {1, 1, 3}};
    for (const auto& c : cases) {
        Pixels blurred = Pixels::random(c.width, c.height, 7);
        // The copy starts with the same bytes, padding included, so the two can be compared as
        // whole buffers.
        Pixels expected = blurred;
        referenceBlur(expected, c.sigma);
        // The stride is passed in bytes, with the padding past each row.
        backend::gaussianBlur(blurred.bytes.data(), c.width, c.height, blurred.stride, c.sigma);
        EXPECT_EQ(blurred.bytes, expected.bytes) << c.width << " x " << c.height << " sigma " << c.sigma;
    }
}

TEST(GaussianBlur, LeavesPixelsAloneBelowAQuarterPixelAndForNonsense) {
    // 0.2 is below a quarter pixel; negative and NaN sigmas are the nonsense.
    for (double sigma : {0.0, 0.2, -3.0, std::nan("")}) {
        Pixels p = Pixels::random(8, 8, 3);
        const auto before = p.bytes;
        backend::gaussianBlur(p.bytes.data(), p.width, p.height, p.stride, sigma);
        EXPECT_EQ(p.bytes, before) << sigma;
    }
}
