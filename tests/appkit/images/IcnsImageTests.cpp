/*
 * Tests for the icns decoder: local helpers build icns containers in memory (big-endian lengths,
 * PNG payloads from libpng's simplified writer, run-length packed colour planes and
 * one-byte-per-pixel masks), and the tests pass them to IcnsImage::fromData or fromFile. They then
 * check the pixel sizes, which representation is picked, the premultiplied ARGB pixels and the
 * failure reason given for each kind of bad input. Pixels are compared as 0xAARRGGBB words built
 * by argb and read row-major by pixelAt. The last tests truncate and randomly overwrite a valid
 * file and only require that decoding every size runs through.
 */
#include "platform/appkit/images/IcnsImage.h"

#include "tests/support/EncodedImages.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using appkit::IcnsImage;

namespace {

using Bytes = std::vector<uint8_t>;

struct RGBA8 {
    uint8_t r, g, b, a;
};

// Builds a row-major RGBA buffer by calling pixel once per (x, y), then encodes it in two passes:
// the first learns the encoded size, the second writes into a buffer of that size, and the final
// resize trims it to the size libpng reports. An encoding failure is reported as a test failure
// rather than stopping the test.
Bytes encodePNG(int width, int height, const std::function<RGBA8(int, int)>& pixel) {
    Bytes rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const RGBA8 p = pixel(x, y);
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A null output buffer makes libpng only compute the needed byte count into size; the row
    // stride of 0 means rows are packed tightly at width * 4 bytes.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

Bytes solidPNG(int side, RGBA8 colour) {
    return encodePNG(side, side, [&](int, int) { return colour; });
}

// Writes the most significant byte first, so 0x00000108 is appended as 00 00 01 08.
void appendBigEndian(Bytes& out, uint32_t value) {
    out.insert(out.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

/// An icns container of the given entries, lengths written as the format wants them.
Bytes icns(const std::vector<std::pair<std::string, Bytes>>& entries) {
    // Each entry is its type characters, then a big-endian length that counts its own 8 header
    // bytes, then the payload; the file header's length also counts its 8 bytes. With one entry of
    // a 4-byte payload, the entry length is 12 and the file length is 20.
    Bytes body;
    for (const auto& [type, payload] : entries) {
        body.insert(body.end(), type.begin(), type.end());
        appendBigEndian(body, static_cast<uint32_t>(payload.size() + 8));
        body.insert(body.end(), payload.begin(), payload.end());
    }
    Bytes file{'i', 'c', 'n', 's'};
    appendBigEndian(file, static_cast<uint32_t>(body.size() + 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

/// The format's run-length packing, per plane: runs of three or more equal bytes, else literals.
Bytes packRunLength(const Bytes& plane) {
    // Control byte 0x80 to 0xff means the next byte repeated (control - 125) times, so runs of 3
    // to 130; control 0x00 to 0x7f means (control + 1) literal bytes follow, so 1 to 128. A run of
    // 5 is written as 0x82 followed by the value.
    Bytes out;
    std::size_t i = 0;
    while (i < plane.size()) {
        std::size_t run = 1;
        while (i + run < plane.size() && run < 130 && plane[i + run] == plane[i])
            ++run;
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(run + 125));
            out.push_back(plane[i]);
            i += run;
            continue;
        }
        // The literal stops at 128 bytes or just before any three equal bytes, so that they become
        // a run on the next pass. Because the run test above failed at i, the first byte never
        // starts a triple, so literal is at least 1 and literal - 1 cannot wrap.
        std::size_t literal = 0;
        while (i + literal < plane.size() && literal < 128 &&
               !(i + literal + 2 < plane.size() && plane[i + literal] == plane[i + literal + 1] &&
                 plane[i + literal] == plane[i + literal + 2]))
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), plane.begin() + static_cast<long>(i),
                   plane.begin() + static_cast<long>(i + literal));
        i += literal;
    }
    return out;
}

/// Packed RGB planes of a side x side icon whose pixel (x, y) is (x * 8, y * 8, 200).
Bytes packedRGB(int side) {
    // The three planes, red then green then blue, are each packed separately and concatenated. The
    // uint8_t cast wraps x * 8 past 255, so in a 128-pixel icon x = 40 gives red 64.
    Bytes packed;
    for (int channel = 0; channel < 3; ++channel) {
        Bytes plane;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                plane.push_back(static_cast<uint8_t>(channel == 0 ? x * 8 : channel == 1 ? y * 8 : 200));
        const Bytes p = packRunLength(plane);
        packed.insert(packed.end(), p.begin(), p.end());
    }
    return packed;
}

// One alpha byte per pixel, side * side bytes, all equal.
Bytes mask(int side, uint8_t alpha) {
    return Bytes(static_cast<std::size_t>(side) * side, alpha);
}

uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// Pixels are stored row-major, so (x, y) is at index y * width + x.
uint32_t pixelAt(const ui::Bitmap& bitmap, int x, int y) {
    return bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x];
}

} // namespace

// The output buffer is sized to exactly what the unpacker must fill. For "literal then run",
// control 0x02 copies 1, 2, 3 and control 0x80 repeats 9 three times, filling all 6 bytes. For
// "run past the end", 0x81 asks for 4 copies when only 3 fit.
TEST(IcnsRunLength, UnpacksLiteralsAndRunsAndRefusesOverruns) {
    struct Case {
        const char* name;
        Bytes in;
        std::size_t outLength;
        std::optional<Bytes> expected;
    };
    const std::vector<Case> cases{
        {"literal then run", {0x02, 1, 2, 3, 0x80, 9}, 6, Bytes{1, 2, 3, 9, 9, 9}},
        {"longest run", {0xff, 7}, 130, Bytes(130, 7)},
        {"longest literal",
         [] {
             Bytes b{0x7f};
             for (int i = 0; i < 128; ++i)
                 b.push_back(uint8_t(i));
             return b;
         }(),
         128,
         [] {
             Bytes b;
             for (int i = 0; i < 128; ++i)
                 b.push_back(uint8_t(i));
             return b;
         }()},
        {"trailing bytes ignored", {0x00, 5, 0x80, 1}, 1, Bytes{5}},
        {"run past the end", {0x81, 4}, 3, std::nullopt},
        {"literal past the end of output", {0x03, 1, 2, 3, 4}, 3, std::nullopt},
        {"literal past the end of input", {0x05, 1, 2}, 6, std::nullopt},
        {"run without its value", {0x85}, 8, std::nullopt},
        {"input ends early", {0x80, 1}, 10, std::nullopt},
        {"empty input", {}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        // The 0xee fill makes any byte the unpacker leaves unwritten show up in the comparison;
        // contents are compared only when it succeeds.
        Bytes out(c.outLength, 0xee);
        const bool ok = appkit::unpackIcnsRunLength(c.in, out);
        EXPECT_EQ(ok, c.expected.has_value()) << c.name;
        if (ok && c.expected) {
            EXPECT_EQ(out, *c.expected) << c.name;
        }
    }
}

// Columns 0 and 1 are opaque red; columns 2 and 3 are blue at alpha 128, which premultiplied gives
// blue 255 * 128 / 255 = 128. The bitmap is 4 wide although it is requested at 128, because its
// size comes from the PNG itself.
TEST(IcnsImage, DecodesPNGEntriesPremultiplied) {
    const Bytes png = encodePNG(4, 4, [](int x, int) {
        return x < 2 ? RGBA8{255, 0, 0, 255} : RGBA8{0, 0, 255, 128};
    });
    const auto image = IcnsImage::fromData(icns({{"ic07", png}}));
    ASSERT_TRUE(image);
    const auto bitmap = image->bitmap(128);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 4);
    EXPECT_EQ(bitmap->height, 4);
    EXPECT_EQ(pixelAt(*bitmap, 0, 0), argb(255, 255, 0, 0));
    EXPECT_EQ(pixelAt(*bitmap, 3, 3), argb(128, 0, 0, 128));
}

// The it32 payload is given four leading bytes before its packed planes. The mask entries give the
// 16 and 128 icons their alpha, and il32 has none.
TEST(IcnsImage, DecodesRunLengthEntriesWithTheirMasks) {
    const auto image = IcnsImage::fromData(icns({
        {"is32", packedRGB(16)},
        {"s8mk", mask(16, 255)},
        {"il32", packedRGB(32)}, // no mask: opaque
        {"it32",
         [] {
             Bytes b{0, 0, 0, 0};
             const Bytes p = packedRGB(128);
             b.insert(b.end(), p.begin(), p.end());
             return b;
         }()},
        {"t8mk", mask(128, 51)},
    }));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelSizes(), (std::vector<int>{16, 32, 128}));

    const auto small = image->bitmap(16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 16);
    // Pixel (3, 5) of the gradient is red 3 * 8 = 24, green 5 * 8 = 40, blue 200.
    EXPECT_EQ(pixelAt(*small, 3, 5), argb(255, 24, 40, 200));

    const auto medium = image->bitmap(32);
    ASSERT_TRUE(medium);
    EXPECT_EQ(pixelAt(*medium, 31, 0), argb(255, 248, 0, 200));

    // At (10, 20) the gradient is red 80, green 160, blue 200, which alpha 51 scales to 16, 32 and
    // 40.
    const auto large = image->bitmap(128);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width, 128);
    // Alpha 51 is a fifth: components are premultiplied by it.
    EXPECT_EQ(pixelAt(*large, 10, 20), argb(51, 16, 32, 40));
}

// raw is exactly 4 bytes per pixel for 16 x 16 and goes unpacked into is32. The expected opaque
// (10, 20, 30) shows that the leading byte of each group is dropped and not used as alpha. The
// ARGB payload is its tag followed by four packed 32 x 32 planes, alpha then red, green and blue.
TEST(IcnsImage, DecodesRawRGBAndPackedARGB) {
    Bytes raw;
    for (int i = 0; i < 16 * 16; ++i)
        raw.insert(raw.end(), {0, 10, 20, 30});
    Bytes argbPayload{'A', 'R', 'G', 'B'};
    for (uint8_t value : {uint8_t(255), uint8_t(1), uint8_t(2), uint8_t(3)}) {
        const Bytes packed = packRunLength(Bytes(32 * 32, value));
        argbPayload.insert(argbPayload.end(), packed.begin(), packed.end());
    }
    const auto image = IcnsImage::fromData(icns({{"is32", raw}, {"ic05", argbPayload}}));
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->bitmap(16));
    EXPECT_EQ(pixelAt(*image->bitmap(16), 7, 7), argb(255, 10, 20, 30));
    ASSERT_TRUE(image->bitmap(32));
    EXPECT_EQ(pixelAt(*image->bitmap(32), 0, 31), argb(255, 1, 2, 3));
}

// The truncated it32 and the broken ic09 fail to decode and are passed over. The TOC entry is not
// an image.
TEST(IcnsImage, PicksTheBestRepresentationAndPassesOverBrokenOnes) {
    const Bytes broken{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
    const auto image = IcnsImage::fromData(icns({
        {"is32", packedRGB(16)},
        {"ic07", solidPNG(128, {0, 255, 0, 255})},
        {"it32", Bytes{0, 0, 0, 0, 0x80}}, // same size as ic07, but truncated: never chosen over the PNG
        {"ic08", solidPNG(256, {0, 0, 255, 255})},
        {"ic09", broken},
        {"TOC ", Bytes{1, 2, 3, 4}},
    }));
    ASSERT_TRUE(image);
    struct Case {
        int requested;
        int expectedWidth;
    };
    // A request is served by the smallest good size at least as large, so 17 gets 128 because
    // there is no 32. A request above every good size gets the largest, 256, and a request of 0
    // also gets the largest.
    for (const Case c : {Case{16, 16}, Case{17, 128}, Case{128, 128}, Case{200, 256}, Case{300, 256},
                         Case{5000, 256}, Case{0, 256}}) {
        const auto bitmap = image->bitmap(c.requested);
        ASSERT_TRUE(bitmap) << c.requested;
        EXPECT_EQ(bitmap->width, c.expectedWidth) << c.requested;
    }
    EXPECT_EQ(image->bitmap(256), image->bitmap(256)); // kept once decoded
}

TEST(IcnsImage, MalformedInputGivesNoImage) {
    const Bytes goodPNG = solidPNG(16, {1, 2, 3, 255});
    // Six bytes cannot hold the 8-byte file header.
    Bytes truncatedHeader{'i', 'c', 'n', 's', 0, 0};
    Bytes declaresTooShort{'i', 'c', 'n', 's', 0, 0, 0, 4};
    Bytes entryPastTheEnd = icns({{"ic07", goodPNG}});
    // Cutting 10 bytes leaves the entry's declared length pointing past the data.
    entryPastTheEnd.resize(entryPastTheEnd.size() - 10);
    // The file's length is 24 and holds two ic07 entries whose declared lengths are 0.
    Bytes zeroLengthEntry{'i', 'c', 'n', 's', 0,   0,   0,   24,  'i', 'c', '0', '7',
                          0,   0,   0,   0,   'i', 'c', '0', '7', 0,   0,   0,   0};
    Bytes lengthBelowHeader = zeroLengthEntry;
    // Byte 15 is the low byte of the first entry's length; 7 is less than the entry's own 8-byte
    // header.
    lengthBelowHeader[15] = 7;
    Bytes hugeLength = icns({{"ic07", goodPNG}});
    // Byte 12 is the most significant byte of the first entry's length, so 0xff puts that length
    // far beyond the data.
    hugeLength[12] = 0xff;

    using enum appkit::ImageDecodeFailure;
    struct Case {
        const char* name;
        Bytes data;
        appkit::ImageDecodeFailure reason;
    };
    // In "PNG with a corrupt body" the first 40 bytes, which cover the PNG signature and header
    // chunk, are kept and the rest is scrambled. "run-length overrun" is 100 runs of 130 for a
    // 256-byte plane, and "run-length truncated" promises 128 literals but holds 3. "unknown
    // encoding in a PNG slot" is neither PNG nor JPEG 2000, so it counts as unsupported rather
    // than a bad PNG.
    const std::vector<Case> cases{
        {"empty", {}, notAnIconFile},
        {"truncated header", truncatedHeader, notAnIconFile},
        {"wrong magic",
         [&] {
             Bytes b = icns({{"ic07", goodPNG}});
             b[0] = 'x';
             return b;
         }(),
         notAnIconFile},
        {"declared length below the header", declaresTooShort, notAnIconFile},
        {"entry length past the end", entryPastTheEnd, truncatedEntry},
        {"entry length of 2^32 - 1", hugeLength, truncatedEntry},
        {"zero-length entry", zeroLengthEntry, truncatedEntry},
        {"entry length below its header", lengthBelowHeader, truncatedEntry},
        {"only unknown entries", icns({{"TOC ", Bytes{0, 0, 0, 0}}, {"icnV", Bytes{0, 0, 0, 1}}}),
         unsupportedEntry},
        {"bad PNG",
         icns({{"ic08", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H'}}}), badPNG},
        {"PNG with a corrupt body",
         [&] {
             Bytes b = goodPNG;
             for (std::size_t i = 40; i < b.size(); ++i)
                 b[i] ^= 0x5a;
             return icns({{"ic07", b}});
         }(),
         badPNG},
        {"PNG too large",
         icns({{"ic10", encodePNG(5000, 1,
                                  [](int, int) {
                                      return RGBA8{0, 0, 0, 255};
                                  })}}),
         badPNG},
        {"JPEG 2000 stream", icns({{"ic09", Bytes{0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10}}}),
         badJPEG2000},
        {"unknown encoding in a PNG slot", icns({{"ic08", Bytes{1, 2, 3, 4, 5, 6, 7, 8}}}), unsupportedEntry},
        {"run-length overrun", icns({{"is32", Bytes(200, 0xff)}}), badRunLength},
        {"run-length truncated", icns({{"il32", Bytes{0x7f, 1, 2, 3}}}), badRunLength},
        {"it32 shorter than its header", icns({{"it32", Bytes{0, 0}}}), badRunLength},
        {"ARGB header without planes", icns({{"ic04", Bytes{'A', 'R', 'G', 'B'}}}), badRunLength},
        {"empty payloads", icns({{"ic07", {}}, {"is32", {}}, {"ic04", {}}}), unsupportedEntry},
        {"only a mask", icns({{"s8mk", mask(16, 255)}}), unsupportedEntry},
        {"257 entries", icns(std::vector<std::pair<std::string, Bytes>>(257, {"ic07", goodPNG})),
         tooManyEntries},
    };
    // fromData reports a reason only when it returns no image. When an image is returned, the
    // reason is read from failure(16) after bitmap(16) has failed, and no size may yield a bitmap.
    for (const auto& c : cases) {
        appkit::ImageDecodeFailure reason{};
        const auto image = IcnsImage::fromData(c.data, reason);
        EXPECT_TRUE(!image || (!image->bitmap(16) && !image->largestBitmap())) << c.name;
        if (image)
            reason = image->failure(16);
        EXPECT_EQ(reason, c.reason) << c.name << ": " << appkit::describe(reason);
    }
}

TEST(IcnsImage, KeepsOnlyTheEntriesItReadsUpToTheCap) {
    // 256 entries, the most a container may hold: the empty and foreign ones cost nothing.
    std::vector<std::pair<std::string, Bytes>> entries(250, {"ic07", {}});
    entries.insert(entries.end(), {{"TOC ", Bytes{0, 0, 0, 1}},
                                   {"icnV", Bytes{0, 0, 0, 1}},
                                   {"name", {}},
                                   {"is32", packedRGB(16)},
                                   {"s8mk", mask(16, 128)},
                                   {"ic07", solidPNG(128, {0, 0, 255, 255})}});
    const auto image = IcnsImage::fromData(icns(entries));
    ASSERT_TRUE(image);
    // Only the two colour entries become representations, in file order; the s8mk mask is attached
    // to is32 rather than listed.
    ASSERT_EQ(image->representations().size(), 2u);
    EXPECT_EQ(image->representations()[0].type, "is32");
    EXPECT_EQ(image->representations()[1].type, "ic07");
    EXPECT_EQ(image->pixelSizes(), (std::vector<int>{16, 128}));
    ASSERT_TRUE(image->bitmap(16));
    // Alpha 128 comes from the s8mk mask even though the PNG entry follows it.
    EXPECT_EQ(pixelAt(*image->bitmap(16), 0, 0) >> 24, 128u); // its mask was found
}

// testsupport::encodeJPEG2000 encodes the gradient; bareCodestream chooses a bare codestream over
// a JP2 file.
TEST(IcnsImage, DecodesJPEG2000EntriesAsFilesAndAsBareCodestreams) {
    auto gradient = [](int x, int y) {
        return testsupport::RGBA8{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 77,
                                  static_cast<uint8_t>(x ^ y)};
    };
    struct Case {
        const char* name;
        int components;
        bool bareCodestream;
    };
    for (const Case c :
         {Case{"RGBA JP2 file", 4, false}, Case{"RGB codestream", 3, true}, Case{"grey JP2", 1, false}}) {
        const Bytes stream = testsupport::encodeJPEG2000(256, 256, c.components, gradient, c.bareCodestream);
        ASSERT_FALSE(stream.empty()) << c.name;
        const auto image = IcnsImage::fromData(icns({{"ic08", stream}}));
        ASSERT_TRUE(image) << c.name;
        const auto bitmap = image->bitmap(256);
        ASSERT_TRUE(bitmap) << c.name << ": " << appkit::describe(image->failure(256));
        ASSERT_EQ(bitmap->width, 256) << c.name;
        // Lossless streams come back exactly, premultiplied like every other entry.
        for (auto [x, y] : {std::pair{0, 0}, {200, 13}, {255, 255}, {31, 140}}) {
            const auto p = gradient(x, y);
            // Premultiplies with rounding. At (200, 13) alpha is 200 ^ 13 = 197, and red 200
            // becomes (200 * 197 + 127) / 255 = 155.
            auto times = [&](uint8_t v) { return static_cast<uint8_t>((unsigned{v} * p.a + 127) / 255); };
            // Three components are expected opaque, and the single-component case expects the red
            // value in all three channels.
            const uint32_t expected = c.components == 4   ? argb(p.a, times(p.r), times(p.g), times(p.b))
                                      : c.components == 3 ? argb(255, p.r, p.g, p.b)
                                                          : argb(255, p.r, p.r, p.r);
            EXPECT_EQ(pixelAt(*bitmap, x, y), expected) << c.name << " at " << x << "," << y;
        }
    }
}

// The container still parses, so fromData returns an image; only decoding the ic08 entry fails, as
// badJPEG2000, for a 5000-pixel-wide stream and for one cut to its first third.
TEST(IcnsImage, RefusesJPEG2000StreamsItCannotUse) {
    const Bytes tooWide =
        testsupport::encodeJPEG2000(5000, 8, 1, [](int, int) { return testsupport::RGBA8{}; });
    Bytes cut = testsupport::encodeJPEG2000(64, 64, 3, [](int x, int) {
        return testsupport::RGBA8{static_cast<uint8_t>(x * 3), 1, 2, 255};
    });
    cut.resize(cut.size() / 3);
    for (const Bytes& stream : {tooWide, cut}) {
        // Guards that each stream still has real content, so the failure comes from the stream
        // itself and not from an empty entry.
        ASSERT_GT(stream.size(), 100u);
        appkit::ImageDecodeFailure reason{};
        const auto image = IcnsImage::fromData(icns({{"ic08", stream}}), reason);
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->largestBitmap());
        EXPECT_EQ(image->failure(256), appkit::ImageDecodeFailure::badJPEG2000);
    }
}

TEST(IcnsImage, KeepsTheWholeEntriesOfATruncatedFile) {
    Bytes file = icns({{"ic07", solidPNG(128, {9, 9, 9, 255})}, {"ic08", solidPNG(256, {0, 0, 0, 255})}});
    // Dropping 20 bytes cuts into the ic08 entry, while the ic07 entry before it stays whole and
    // is still decoded.
    file.resize(file.size() - 20);
    const auto image = IcnsImage::fromData(file);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->largestBitmap());
    EXPECT_EQ(image->largestBitmap()->width, 128);
}

TEST(IcnsImage, SurvivesTruncationsAndByteFlipsOfAValidFile) {
    const Bytes valid = icns({
        {"is32", packedRGB(16)},
        {"s8mk", mask(16, 200)},
        {"ic07", solidPNG(32, {1, 2, 3, 4})},
        {"ic04",
         [] {
             Bytes b{'A', 'R', 'G', 'B'};
             const Bytes p = packRunLength(Bytes(16 * 16 * 4, 7));
             b.insert(b.end(), p.begin(), p.end());
             return b;
         }()},
    });
    // The file has four entries but three representations, because the mask is attached to is32.
    const auto original = IcnsImage::fromData(valid);
    ASSERT_TRUE(original);
    for (int size : {16, 32})
        ASSERT_TRUE(original->bitmap(size)) << size;
    ASSERT_EQ(original->representations().size(), 3u);

    // The results are discarded: these loops only require that parsing and decoding at every size
    // return without crashing.
    auto decodeEverything = [](const Bytes& data) {
        if (auto image = IcnsImage::fromData(data))
            for (int size : {0, 16, 32, 128})
                (void)image->bitmap(size);
    };
    // Tries every proper prefix of the file, from empty up to one byte short.
    for (std::size_t length = 0; length < valid.size(); ++length)
        decodeEverything(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)));
    // A fixed seed makes the 2000 rounds of four random byte overwrites the same on every run.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        Bytes mutated = valid;
        for (int flips = 0; flips < 4; ++flips)
            mutated[random() % mutated.size()] = static_cast<uint8_t>(random());
        decodeEverything(mutated);
    }
}

TEST(IcnsImage, LoadsFromFile) {
    // The process id in the folder name keeps concurrent test runs from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("icns-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "Folder.icns";
    const Bytes data = icns({{"ic07", solidPNG(128, {0, 0, 0, 255})}});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));

    const auto image = IcnsImage::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->largestBitmap()->width, 128);
    EXPECT_FALSE(IcnsImage::fromFile(folder / "missing.icns"));
    EXPECT_FALSE(IcnsImage::fromFile(folder)); // a folder is not an icon
    // Links are followed to a regular file only; a named pipe is refused without waiting for a
    // writer, and a device is never read.
    std::filesystem::create_symlink(path, folder / "Linked.icns");
    EXPECT_TRUE(IcnsImage::fromFile(folder / "Linked.icns"));
    // 0600 lets only the owner read and write the pipe.
    ASSERT_EQ(::mkfifo((folder / "Pipe.icns").c_str(), 0600), 0);
    EXPECT_FALSE(IcnsImage::fromFile(folder / "Pipe.icns"));
    std::filesystem::create_symlink("/dev/zero", folder / "Zero.icns");
    EXPECT_FALSE(IcnsImage::fromFile(folder / "Zero.icns"));
    std::filesystem::remove_all(folder);
}
