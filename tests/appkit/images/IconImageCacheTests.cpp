#include "platform/appkit/images/IconImageCache.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"
#include "platform/dispatch/WorkerPool.h"

#include "tests/support/EncodedImages.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <unistd.h>

using appkit::IconImageCache;
using Phase = IconImageCache::Phase;
using namespace std::chrono_literals;

namespace {

constexpr int side = 56;
// What one decoded icon of `side` pixels costs the cache.
constexpr std::size_t iconBytes = sizeof(ui::Bitmap) + std::size_t{side} * side * 4;

class IconImageCacheTest : public ::testing::Test {
  protected:
    dispatch::VirtualTimeScope virtualTime;
    testsupport::TemporaryFolder temp;
    std::shared_ptr<IconImageCache> cache = IconImageCache::create();

    // An icon file holding one 128-pixel PNG of one colour.
    std::string writeIcon(const std::string& name, testsupport::RGB8 colour) const {
        const auto data = testsupport::icnsWithPNG(testsupport::solidPNG(128, colour));
        testsupport::writeFile(temp.path() / name, std::string(data.begin(), data.end()));
        return temp / name;
    }
    // Lets the decodes started by draws finish, and their results arrive on the main queue.
    static void finishDecodes() {
        ASSERT_TRUE(dispatch::WorkerPool::shared().waitUntilIdle(10s));
        dispatch::RunLoop::main().runUntilIdle();
    }
    // Draws the icon, waits for its decode, and gives what a second draw gets.
    static ui::BitmapRef drawDecoded(const IconImageCache::Icon& icon) {
        icon.bitmapToDraw();
        finishDecodes();
        return icon.bitmapToDraw();
    }
    static uint32_t opaque(testsupport::RGB8 c) {
        return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
};

TEST_F(IconImageCacheTest, showsNothingUntilTheBackgroundDecodeArrivesThenTellsItsObservers) {
    auto icon = cache->image(writeIcon("Blue.icns", {0, 0, 255}), side);
    int announcements = 0;
    auto subscription = icon->objectWillChange().sink([&] { ++announcements; });
    EXPECT_EQ(icon->phase(), Phase::unloaded);

    EXPECT_EQ(icon->bitmapToDraw(), nullptr); // the first draw starts the decode
    EXPECT_EQ(icon->phase(), Phase::loading);
    ASSERT_TRUE(dispatch::WorkerPool::shared().waitUntilIdle(10s));
    // Decoded on a worker; the result waits for the main queue.
    EXPECT_EQ(icon->phase(), Phase::loading);
    EXPECT_EQ(announcements, 0);

    dispatch::RunLoop::main().runUntilIdle();
    EXPECT_EQ(icon->phase(), Phase::ready);
    EXPECT_EQ(announcements, 1);
    const ui::BitmapRef bitmap = icon->bitmapToDraw();
    ASSERT_NE(bitmap, nullptr);
    // Only the drawn size is kept: the 128-pixel entry scaled down to 56, colour intact.
    EXPECT_EQ(bitmap->width, side);
    EXPECT_EQ(bitmap->height, side);
    EXPECT_EQ(bitmap->pixels[side * side / 2 + side / 2], opaque({0, 0, 255}));
    EXPECT_EQ(cache->decodedBytes(), iconBytes);
}

TEST_F(IconImageCacheTest, decodesEachFileContentOncePerSize) {
    const std::string path = writeIcon("Blue.icns", {0, 0, 255});
    const ui::BitmapRef first = drawDecoded(*cache->image(path, side));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->decodeCount(), 1u);

    // Asked again, by a view built anew: the same bitmap, no second decode.
    auto again = cache->image(path, side);
    EXPECT_EQ(again->phase(), Phase::ready);
    EXPECT_EQ(again->bitmapToDraw(), first);
    EXPECT_EQ(cache->decodeCount(), 1u);

    // Another drawn size (a screen of another scale) is decoded for that size.
    const ui::BitmapRef larger = drawDecoded(*cache->image(path, 2 * side));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger->width, 2 * side);
    EXPECT_EQ(cache->decodeCount(), 2u);
}

TEST_F(IconImageCacheTest, aChangedFileIsDecodedAgain) {
    const std::string path = writeIcon("Icon.icns", {0, 0, 255});
    auto icon = cache->image(path, side);
    ASSERT_NE(drawDecoded(*icon), nullptr);

    writeIcon("Icon.icns", {255, 0, 0});
    // A later modification time, as a second write in the same clock tick may not give one.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + 2s);
    auto changed = cache->image(path, side);
    EXPECT_EQ(changed->phase(), Phase::unloaded);
    const ui::BitmapRef bitmap = drawDecoded(*changed);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels[0], opaque({255, 0, 0}));
    EXPECT_EQ(cache->decodeCount(), 2u);
    EXPECT_EQ(cache->decodedBytes(), iconBytes); // the old content's bitmap is gone
}

TEST_F(IconImageCacheTest, staysWithinItsByteLimitLettingTheLeastRecentlyDrawnGo) {
    cache = IconImageCache::create(iconBytes * 5 / 2); // room for two icons
    auto a = cache->image(writeIcon("A.icns", {255, 0, 0}), side);
    auto b = cache->image(writeIcon("B.icns", {0, 255, 0}), side);
    auto c = cache->image(writeIcon("C.icns", {0, 0, 255}), side);
    ASSERT_NE(drawDecoded(*a), nullptr);
    ASSERT_NE(drawDecoded(*b), nullptr);
    a->bitmapToDraw(); // A drawn after B
    int bAnnouncements = 0;
    auto subscription = b->objectWillChange().sink([&] { ++bAnnouncements; });

    ASSERT_NE(drawDecoded(*c), nullptr);
    EXPECT_EQ(a->phase(), Phase::ready);
    EXPECT_EQ(b->phase(), Phase::unloaded); // least recently drawn
    EXPECT_EQ(c->phase(), Phase::ready);
    EXPECT_EQ(bAnnouncements, 1); // its view is built again, without the bitmap
    EXPECT_EQ(cache->decodedBytes(), 2 * iconBytes);

    // Drawn again, B is decoded again, and now A is the one drawn longest ago.
    ASSERT_NE(drawDecoded(*b), nullptr);
    EXPECT_EQ(cache->decodeCount(), 4u);
    EXPECT_EQ(a->phase(), Phase::unloaded);
    EXPECT_EQ(c->phase(), Phase::ready);
    EXPECT_LE(cache->decodedBytes(), cache->byteLimit());
}

TEST_F(IconImageCacheTest, aFileWithoutAnImageIsLoggedOnceWithItsReason) {
    struct Case {
        const char* name;
        std::string contents;
        const char* reason;
    };
    const auto png = testsupport::solidPNG(16, {1, 2, 3});
    const auto brokenPNG = testsupport::icnsWithPNG(testsupport::Bytes(png.begin(), png.begin() + 40));
    const Case cases[] = {
        {"Text.icns", "not really an icon", "not an image file"},
        {"Header.icns", std::string("icns\0\0\0\x08", 8), "no image entry"},
        {"Short.icns", std::string("icns\0\0\0\x04", 8), "not an icon file"},
        {"Cut.icns", std::string(brokenPNG.begin(), brokenPNG.end() - 30), "truncated entry"},
        {"Broken.icns", std::string(brokenPNG.begin(), brokenPNG.end()), "bad PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(temp.path() / c.name, c.contents);
        const std::string path = temp / c.name;
        testsupport::OutputCapture errors(STDERR_FILENO);
        auto icon = cache->image(path, side);
        EXPECT_EQ(drawDecoded(*icon), nullptr);
        EXPECT_EQ(icon->phase(), Phase::failed);
        // Drawn again and asked for again, at this size and another: no second decode or line.
        const auto decodes = cache->decodeCount();
        icon->bitmapToDraw();
        cache->image(path, side)->bitmapToDraw();
        drawDecoded(*cache->image(path, 2 * side));
        EXPECT_EQ(cache->decodeCount(), decodes + 1); // only the other size
        const std::string log = errors.stop();
        const std::string line = "Cannot show the icon " + path + ": " + c.reason;
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(log.find(path), log.rfind(path)) << log;
    }
}

} // namespace
