/*
 * Checks that readJPEG2000Layout reads the image size, tile count, component count, highest
 * precision and subsampling from the SIZ marker. The bytes may be a bare codestream or a JP2 file
 * whose jp2c box holds one, and the read yields nothing when the marker or the box is malformed.
 * It also checks that decodeJPEG2000 decodes an in-bounds tiled picture exactly and refuses
 * codestreams whose declared layout breaks its limits. Streams are real encodes of gradient or
 * codestreams that testsupport builds from a JPEG2000Grid, optionally wrapped by jp2File.
 */
#include "platform/appkit/images/Jpeg2000.h"

#include "tests/support/EncodedImages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using testsupport::Bytes;
using testsupport::JPEG2000Grid;

namespace {

// Pixel colour at (x, y): red 3x and green 5y, wrapped by the uint8_t casts, with blue 90 and full
// alpha. At (45, 100) red is 135 and green 500 wraps to 244, the value the decode test expects.
testsupport::RGBA8 gradient(int x, int y) {
    return {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), 90, 255};
}

Bytes withCodestreamBox(const Bytes& codestream, const std::string& lengthForm) {
    // The JP2 header of an encoded file, then the codestream box written in the given length form.
    Bytes file = testsupport::jp2File(codestream, {});
    // Cuts the codestream and its 8-byte plain box header (length, then 'jp2c') off the end. This
    // holds only while jp2File writes that box last.
    file.resize(file.size() - codestream.size() - 8);
    if (lengthForm == "64-bit") {
        testsupport::appendBigEndian(file, 1, 4);
        file.insert(file.end(), {'j', 'p', '2', 'c'});
        // The extended length counts the whole box: 4 bytes holding length 1, 4 of type and 8 of
        // this length, so 16 plus the codestream.
        testsupport::appendBigEndian(file, codestream.size() + 16, 8);
    } else { // "to the end"
        testsupport::appendBigEndian(file, 0, 4);
        file.insert(file.end(), {'j', 'p', '2', 'c'});
    }
    file.insert(file.end(), codestream.begin(), codestream.end());
    return file;
}

} // namespace

TEST(JPEG2000Layout, isReadFromTheSIZMarkerOfACodestreamOrOfAJP2File) {
    const Bytes encoded = testsupport::encodeJPEG2000(96, 40, 3, gradient, true, 32);
    // The image starts at (10, 5) and its tiles start earlier, at (3, 1), so partial tiles at the
    // left and top count toward the tile total.
    const JPEG2000Grid offset{.width = 100,
                              .height = 50,
                              .tileWidth = 16,
                              .tileHeight = 16,
                              .components = 2,
                              .precision = 12,
                              .left = 10,
                              .top = 5,
                              .tileLeft = 3,
                              .tileTop = 1};
    const Bytes handMade = testsupport::jpeg2000Codestream(offset);
    struct Case {
        const char* name;
        Bytes stream;
        appkit::JPEG2000Layout expected;
    };
    // Fields in the order the loop compares them: width, height, tileCount, componentCount,
    // maxPrecision, subsampled.
    const appkit::JPEG2000Layout encodedLayout{96, 40, 3 * 2, 3, 8, false};
    // Tiles start at (3, 1) and cover up to (110, 55): 7 across, 4 down.
    const appkit::JPEG2000Layout offsetLayout{100, 50, 7 * 4, 2, 12, false};
    // Both JP2 box forms wrap the same hand-made codestream, so they must give exactly the layout
    // read from it directly. The subsampled grid is otherwise default: 64 by 64, one tile, one
    // 8-bit component.
    const std::vector<Case> cases{
        {"encoded codestream", encoded, encodedLayout},
        {"encoded JP2 file", testsupport::encodeJPEG2000(96, 40, 3, gradient, false, 32), encodedLayout},
        {"image and tile offsets", handMade, offsetLayout},
        {"JP2 box of a 64-bit length", withCodestreamBox(handMade, "64-bit"), offsetLayout},
        {"JP2 box up to the end", withCodestreamBox(handMade, "to the end"), offsetLayout},
        {"subsampled", testsupport::jpeg2000Codestream({.sampling = 2}), {64, 64, 1, 1, 8, true}},
    };
    for (const auto& c : cases) {
        const auto layout = appkit::readJPEG2000Layout(c.stream);
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->width, c.expected.width) << c.name;
        EXPECT_EQ(layout->height, c.expected.height) << c.name;
        EXPECT_EQ(layout->tileCount, c.expected.tileCount) << c.name;
        EXPECT_EQ(layout->componentCount, c.expected.componentCount) << c.name;
        EXPECT_EQ(layout->maxPrecision, c.expected.maxPrecision) << c.name;
        EXPECT_EQ(layout->subsampled, c.expected.subsampled) << c.name;
    }
}

TEST(JPEG2000Layout, isNoneWithoutAWellFormedSIZMarker) {
    const Bytes good = testsupport::jpeg2000Codestream({});
    // Copies the valid default codestream and overwrites one byte, so each case breaks a single
    // field. With the single default component, SIZ is 41 bytes after its marker, so the stream
    // through SIZ is 2 + 2 + 41 = 45 bytes and 44 cuts its last byte. Byte 5 is the low byte of
    // that 41, and bytes 11, 27 and 35 are the low bytes of the image width, tile width and first
    // tile's x.
    auto changed = [&](std::size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // Only the header boxes remain; the codestream box and its 8-byte header are cut off the end.
    Bytes noCodestreamBox = testsupport::jp2File(good, {});
    noCodestreamBox.resize(noCodestreamBox.size() - good.size() - 8);
    // One byte short, so the codestream box's declared length runs past the data.
    Bytes boxPastTheEnd = testsupport::jp2File(good, {});
    boxPastTheEnd.resize(boxPastTheEnd.size() - 1);
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"SIZ cut short", Bytes(good.begin(), good.begin() + 44)},
        {"marker length not that of its components", changed(5, 40)},
        {"another marker after the start", changed(3, 0x52)},
        {"empty image", changed(11, 0)},                // width 0
        {"tile width 0", changed(27, 0)},               // 64 -> 0
        {"first tile after the image", changed(35, 1)}, // tiles start at x = 1, the image at 0
        {"JP2 file without a codestream box", noCodestreamBox},
        {"JP2 codestream box past the end", boxPastTheEnd},
        {"PNG", testsupport::solidPNG(4, {1, 2, 3})},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(appkit::readJPEG2000Layout(bytes)) << name;
}

TEST(JPEG2000, refusesDeclaredLayoutsOutOfBoundsBeforeDecodingAndKeepsTiledPictures) {
    // A tiled picture within the bounds decodes exactly.
    const Bytes tiled = testsupport::encodeJPEG2000(256, 256, 3, gradient, true, 32);
    const auto picture = appkit::decodeJPEG2000(tiled);
    ASSERT_TRUE(picture);
    // Pixels are row-major, 256 per row, packed as alpha, red, green, blue from the top byte down;
    // the expected value is gradient at column 45, row 100.
    EXPECT_EQ(picture->pixels[static_cast<std::size_t>(100) * 256 + 45],
              0xFF000000u | (135u << 16) | (244u << 8) | 90u);

    struct Case {
        const char* name;
        JPEG2000Grid grid;
        int maxDimension;
    };
    // Each grid declares a layout over a limit. 64 by 64 in 1-by-1 tiles is 4096 tiles, 65 is
    // wider than a cap of 64, and two components at the default 64 by 64 hold twice the samples of
    // one grey 64 by 64 picture.
    const std::vector<Case> cases{
        {"more tiles than any picture has",
         {.width = 64, .height = 64, .tileWidth = 1, .tileHeight = 1},
         4096},
        {"wider than the cap", {.width = 65, .height = 8, .tileWidth = 65, .tileHeight = 8}, 64},
        {"more samples than one grey picture of the largest size", {.components = 2}, 64},
        {"five components", {.components = 5}, 4096},
        {"17-bit samples", {.precision = 17}, 4096},
        {"subsampled", {.sampling = 2}, 4096},
    };
    // Each layout must be refused both as a bare codestream and wrapped in a JP2 file built from
    // the same grid.
    for (const auto& c : cases) {
        const Bytes codestream = testsupport::jpeg2000Codestream(c.grid);
        EXPECT_FALSE(appkit::decodeJPEG2000(codestream, c.maxDimension)) << c.name;
        EXPECT_FALSE(appkit::decodeJPEG2000(testsupport::jp2File(codestream, c.grid), c.maxDimension))
            << c.name;
    }
    // The same hand-made stream within the bounds is read: the refusals above are the bounds'.
    EXPECT_TRUE(appkit::decodeJPEG2000(testsupport::jpeg2000Codestream({}), 64));
}
