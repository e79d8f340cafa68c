/*
 * Tests for appkit::Image: recognising a format from its leading bytes, decoding JPEG in colour
 * and grey, loading a file by its content whatever its extension says, the failure reason given
 * for each kind of bad file, and surviving truncated or randomly altered JPEGs. Pixels are
 * 0xAARRGGBB words, and JPEG results are compared per channel within a tolerance because the
 * encoding is lossy.
 */
#include "platform/appkit/images/Image.h"

#include "tests/support/EncodedImages.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <random>

using appkit::Image;

namespace {

using testsupport::Bytes;
using testsupport::encodeJPEG;
using testsupport::icnsWithPNG;
using testsupport::RGB8;
using testsupport::solidPNG;

// Keeps the red, green and blue bytes of an ARGB word and drops alpha.
RGB8 colourOf(uint32_t pixel) {
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel)};
}

void expectNear(RGB8 actual, RGB8 expected, int tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// Recognition needs the complete leading signature: FF D8 alone is not JPEG while FF D8 FF E0 is,
// and four bytes of the PNG signature are not enough. GIF and empty input give no format.
TEST(Image, tellsTheFormatByTheFirstBytes) {
    struct Case {
        Bytes bytes;
        std::optional<Image::Format> format;
    };
    for (const Case& c : {Case{{'i', 'c', 'n', 's', 0, 0, 0, 8}, Image::Format::icns},
                          Case{{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}, Image::Format::png},
                          Case{{0xFF, 0xD8, 0xFF, 0xE0}, Image::Format::jpeg},
                          Case{{0xFF, 0xD8}, std::nullopt}, Case{{0x89, 'P', 'N', 'G'}, std::nullopt},
                          Case{{'G', 'I', 'F', '8', '9', 'a'}, std::nullopt}, Case{{}, std::nullopt}})
        EXPECT_EQ(Image::sniffFormat(c.bytes), c.format) << c.bytes.size();
}

TEST(Image, decodesJPEGInGreyAndColour) {
    // Left half red, right half blue; and a grey ramp.
    const auto colour = appkit::decodeJPEG(encodeJPEG(32, 16, 3, [](int x, int) {
        return x < 16 ? RGB8{220, 30, 30} : RGB8{20, 40, 200};
    }));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->width, 32);
    EXPECT_EQ(colour->height, 16);
    // Row 8, column 4 lies in the red half, and column 28 in the blue half; 12 allows for JPEG
    // loss.
    expectNear(colourOf(colour->pixels[8 * 32 + 4]), {220, 30, 30}, 12);
    expectNear(colourOf(colour->pixels[8 * 32 + 28]), {20, 40, 200}, 12);
    EXPECT_EQ(colour->pixels[0] >> 24, 0xFFu); // opaque

    const auto grey = appkit::decodeJPEG(encodeJPEG(16, 16, 1, [](int x, int) {
        // Grey ramp x * 16, so the middle column 8 should come back near 128, with the three
        // channels equal.
        return RGB8{static_cast<uint8_t>(x * 16), 0, 0};
    }));
    ASSERT_TRUE(grey);
    const RGB8 middle = colourOf(grey->pixels[8 * 16 + 8]);
    EXPECT_NEAR(middle.r, 128, 12);
    EXPECT_EQ(middle.r, middle.g);
    EXPECT_EQ(middle.g, middle.b);

    // Larger than asked for: no image.
    EXPECT_FALSE(appkit::decodeJPEG(encodeJPEG(64, 8, 3, [](int, int) { return RGB8{}; }), 32));
}

TEST(Image, readsAFileByItsContentWhateverItsName) {
    testsupport::TemporaryFolder folder;
    const Bytes jpeg = encodeJPEG(40, 20, 3, [](int, int) { return RGB8{250, 200, 0}; });
    const Bytes png = solidPNG(24, {0, 120, 255});
    const Bytes icns = icnsWithPNG(solidPNG(128, {10, 200, 10}));
    struct Case {
        const char* name;
        const Bytes* data;
        Image::Format format;
        int width;
        RGB8 colour;
    };
    // Each file's name claims a different format than its bytes hold. The decoded width is the
    // image's own even though 112 is requested, so the icns, whose only entry is 128 pixels, comes
    // back 128 wide.
    for (const Case& c : {Case{"Photo.icns", &jpeg, Image::Format::jpeg, 40, {250, 200, 0}},
                          Case{"Photo.jpg", &jpeg, Image::Format::jpeg, 40, {250, 200, 0}},
                          Case{"Badge.icns", &png, Image::Format::png, 24, {0, 120, 255}},
                          Case{"Badge.png", &png, Image::Format::png, 24, {0, 120, 255}},
                          Case{"Folder.png", &icns, Image::Format::icns, 128, {10, 200, 10}}}) {
        testsupport::writeFile(folder / c.name, std::string(c.data->begin(), c.data->end()));
        const auto image = Image::contentsOfFile(folder / c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->format(), c.format) << c.name;
        const ui::BitmapRef bitmap = image->bitmap(112);
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_EQ(bitmap->width, c.width) << c.name;
        expectNear(colourOf(bitmap->pixels[bitmap->pixels.size() / 2]), c.colour, 8);
    }
}

TEST(Image, givesNoImageForWhatIsNoneOfItsFormats) {
    testsupport::TemporaryFolder folder;
    const Bytes jpeg = encodeJPEG(16, 16, 3, [](int, int) { return RGB8{1, 2, 3}; });
    testsupport::writeFile(folder / "text.icns", "not really an icon");
    testsupport::writeFile(folder / "header.jpg", std::string(jpeg.begin(), jpeg.begin() + 20));
    testsupport::writeFile(folder / "empty.png", "");
    // A 16-byte container with one ic07 entry of length 8, so its payload is empty.
    testsupport::writeFile(folder / "broken.icns", std::string("icns\0\0\0\x10ic07\0\0\0\x08", 16));
    using enum appkit::ImageDecodeFailure;
    // header.jpg is recognised as JPEG by its first bytes but cannot be decoded, so it fails as a
    // bad JPEG rather than as no image file.
    const std::vector<std::pair<const char*, appkit::ImageDecodeFailure>> cases{
        {"text.icns", notAnImageFile},     {"header.jpg", badJPEG},          {"empty.png", notAnImageFile},
        {"broken.icns", unsupportedEntry}, {"missing.icns", unreadableFile},
    };
    for (const auto& [name, reason] : cases) {
        EXPECT_FALSE(Image::contentsOfFile(folder / name)) << name;
        const auto load = Image::loadFile(folder / name);
        EXPECT_FALSE(load.image) << name;
        EXPECT_EQ(load.failure, reason) << name;
    }
    EXPECT_FALSE(Image::contentsOfFile(folder.path())); // a folder is no image
    EXPECT_EQ(Image::loadFile(folder.path()).failure, unreadableFile);
}

// Prefixes are taken every 13 bytes, and 200 rounds each overwrite four random bytes from a fixed
// seed. Whenever a damaged JPEG still decodes, its bitmap must hold exactly width * height pixels.
TEST(Image, survivesTruncationsAndByteFlipsOfAJPEG) {
    const Bytes valid = encodeJPEG(24, 24, 3, [](int x, int y) {
        return RGB8{static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 90};
    });
    std::mt19937 random(7);
    for (std::size_t length = 0; length < valid.size(); length += 13)
        Image::fromData(Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));
    for (int round = 0; round < 200; ++round) {
        Bytes mutated = valid;
        for (int flips = 0; flips < 4; ++flips)
            mutated[random() % mutated.size()] = static_cast<uint8_t>(random());
        if (auto image = Image::fromData(mutated)) {
            const ui::BitmapRef bitmap = image->bitmap(24);
            ASSERT_TRUE(bitmap);
            EXPECT_EQ(bitmap->pixels.size(),
                      static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height));
        }
    }
}

} // namespace
