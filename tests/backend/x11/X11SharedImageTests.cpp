// Real windows showing their pixels from memory shared with the X server, read back from the
// server itself (XGetImage), so that what the window shows is checked rather than what it was
// given. The same tests run once more, in a process of their own, on a server without the
// MIT-SHM extension, where windows show their pixels through SDL.
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/x11/X11SharedImage.h"
#include "tests/support/DesktopSession.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool) after GoogleTest, whose names they would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace backend;

namespace {

// Set in the process that runs these tests on a server without MIT-SHM.
constexpr const char* withoutSharedMemory = "TARNU_TEST_WITHOUT_MIT_SHM";

RasterImage solid(int width, int height, uint32_t argb) {
    RasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(image.mutableData() + y * image.stride()), width, argb);
    image.markDirty();
    return image;
}

/// The number of shared memory segments this process made that still exist.
int segmentsOfThisProcess() {
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the heading
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, shmid = 0, perms = 0, size = 0, cpid = 0;
        fields >> key >> shmid >> perms >> size >> cpid;
        count += cpid == ::getpid();
    }
    return count;
}

class SharedMemoryWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !videoAvailable())
            GTEST_SKIP() << "no X display";
    }

    std::unique_ptr<NativeWindow> openWindow(ui::Rect frame) {
        auto window = NativeWindow::create(
            {.frame = frame, .title = "Shared", .borderless = true, .alwaysOnTop = true});
        if (window) {
            window->show();
            settle();
        }
        return window;
    }

    static void settle() {
        for (int i = 0; i < 10; ++i)
            pollEvents(std::chrono::milliseconds(20));
    }

    /// The window system's own copy of what the window shows, 0xRRGGBB per pixel.
    static uint32_t shownPixel(XImage* image, int x, int y) {
        return static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffu;
    }

    struct ReadBack {
        XImage* image = nullptr;
        ~ReadBack() {
            if (image)
                XDestroyImage(image);
        }
    };

    static void readBack(NativeWindow& window, ReadBack& into, int width, int height) {
        into.image =
            XGetImage(window.x11Display(), static_cast<::Window>(*window.x11WindowID()), 0, 0,
                      static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    }

    /// Whether the window shows its pixels the way this run of the tests expects.
    static void expectTheRunsWayOfShowing(const NativeWindow& window) {
        if (std::getenv(withoutSharedMemory)) {
            EXPECT_FALSE(XShmQueryExtension(window.x11Display())) << "the server has MIT-SHM after all";
            EXPECT_FALSE(window.showsFromSharedMemory());
        } else {
            EXPECT_TRUE(window.showsFromSharedMemory());
        }
    }
};

TEST_F(SharedMemoryWindow, ARegionPresentShowsExactlyTheNewPixelsAndWhatWasDrawnOverThem) {
    auto window = openWindow({40, 40, 120, 80});
    ASSERT_TRUE(window);
    const int w = static_cast<int>(120 * window->scale()), h = static_cast<int>(80 * window->scale());
    ASSERT_TRUE(window->present(solid(w, h, 0xff0000ff)));
    const RasterImage red = solid(w, h, 0xffff0000);
    const std::vector<PixelRect> rects{{4, 6, 20, 10},
                                       {w - 30, h - 12, 40, 30}}; // the second crosses the edge
    // Drawn over the shown pixels only: the first row of each rectangle turns green.
    const NativeWindow::Finish markFirstRow = [](RasterImage& shown, const PixelRect& rect) {
        auto* row = reinterpret_cast<uint32_t*>(shown.mutableData() + rect.y * shown.stride());
        std::fill_n(row + rect.x, rect.width, 0xff00ff00u);
        shown.markDirty();
    };
    ASSERT_TRUE(window->presentRegion(red, rects, markFirstRow));
    expectTheRunsWayOfShowing(*window);
    EXPECT_EQ(red.pixel(4, 6), 0xffff0000u) << "the presented image itself was drawn over";

    ReadBack shown;
    readBack(*window, shown, w, h);
    ASSERT_TRUE(shown.image);
    auto expected = [&](int x, int y) -> uint32_t {
        for (const PixelRect& r : rects)
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
                return y == r.y ? 0x00ff00 : 0xff0000;
        return 0x0000ff;
    };
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += shownPixel(shown.image, x, y) != expected(x, y);
    EXPECT_EQ(wrong, 0);
    const RasterImage captured = window->capture();
    ASSERT_EQ(captured.width(), w);
    EXPECT_EQ(captured.pixel(5, 7) & 0xffffffu, 0xff0000u);
    EXPECT_EQ(captured.pixel(5, 6) & 0xffffffu, 0x00ff00u);
}

TEST_F(SharedMemoryWindow, PresentsInQuickSuccessionLeaveTheLastOfEachRegionShown) {
    auto window = openWindow({40, 40, 100, 60});
    ASSERT_TRUE(window);
    const int w = static_cast<int>(100 * window->scale()), h = static_cast<int>(60 * window->scale());
    ASSERT_TRUE(window->present(solid(w, h, 0xff000000)));
    // Four overlapping regions, each presented many times with a new colour, none waited for.
    const std::vector<PixelRect> regions{
        {0, 0, w / 2, h / 2}, {w / 4, h / 4, w / 2, h / 2}, {w / 2, 0, w / 2, h}, {0, h / 2, w, h / 2}};
    std::vector<RasterImage> frames;
    for (uint32_t shade = 0; shade < 8; ++shade)
        frames.push_back(solid(w, h, 0xff000000u | (shade * 30) << 16 | (255 - shade * 30)));
    uint32_t last = 0;
    for (int i = 0; i < 40; ++i) {
        last = static_cast<uint32_t>(i % 8);
        ASSERT_TRUE(window->presentRegion(frames[last], {regions[static_cast<std::size_t>(i % 4)]}));
    }
    expectTheRunsWayOfShowing(*window);
    // The last present covered the bottom half; the one before it the right half; and so on.
    ReadBack shown;
    readBack(*window, shown, w, h);
    ASSERT_TRUE(shown.image);
    auto colourOf = [&](int frameIndex) {
        return frames[static_cast<std::size_t>(frameIndex)].pixel(0, 0) & 0xffffffu;
    };
    EXPECT_EQ(shownPixel(shown.image, 1, h - 1), colourOf(39 % 8));     // bottom half: frame 39
    EXPECT_EQ(shownPixel(shown.image, w - 1, 1), colourOf(38 % 8));     // right half, top: frame 38
    EXPECT_EQ(shownPixel(shown.image, w / 3, h / 3), colourOf(37 % 8)); // middle, top left: 37
    EXPECT_EQ(shownPixel(shown.image, 1, 1), colourOf(36 % 8));         // top left corner: 36
    const RasterImage captured = window->capture();
    ASSERT_EQ(captured.width(), w);
    for (const auto& [x, y] : {std::pair{1, h - 1}, {w - 1, 1}, {w / 3, h / 3}, {1, 1}})
        EXPECT_EQ(captured.pixel(x, y) & 0xffffffu, shownPixel(shown.image, x, y)) << x << "," << y;
}

TEST_F(SharedMemoryWindow, AfterEachResizeTheWindowShowsWholeAndRegionPresentsOfItsNewSize) {
    auto window = openWindow({40, 40, 120, 80});
    ASSERT_TRUE(window);
    const double s = window->scale();
    ASSERT_TRUE(window->present(solid(int(120 * s), int(80 * s), 0xff808080)));
    // Smaller (the memory is kept), then larger than at first (new memory).
    for (const ui::Size size : {ui::Size{60, 40}, ui::Size{300, 150}, ui::Size{200, 100}}) {
        window->setFrame({40, 40, size.width, size.height});
        settle();
        const int w = int(size.width * s), h = int(size.height * s);
        ASSERT_TRUE(window->present(solid(w, h, 0xff0000ff)));
        const PixelRect corner{w - 10, h - 10, 10, 10};
        ASSERT_TRUE(window->presentRegion(solid(w, h, 0xffffff00), {corner}));
        expectTheRunsWayOfShowing(*window);
        ReadBack shown;
        readBack(*window, shown, w, h);
        ASSERT_TRUE(shown.image) << size.width;
        EXPECT_EQ(shownPixel(shown.image, 0, 0), 0x0000ffu) << size.width;
        EXPECT_EQ(shownPixel(shown.image, w - 11, h - 1), 0x0000ffu) << size.width;
        EXPECT_EQ(shownPixel(shown.image, w - 1, h - 1), 0xffff00u) << size.width;
        EXPECT_EQ(shownPixel(shown.image, w - 10, h - 10), 0xffff00u) << size.width;
        EXPECT_EQ(window->capture().width(), w);
    }
}

TEST_F(SharedMemoryWindow, TheSharedMemoryGoesWithTheWindow) {
    const int before = segmentsOfThisProcess();
    auto window = openWindow({40, 40, 100, 60});
    ASSERT_TRUE(window);
    _XDisplay* display = window->x11Display();
    const int w = int(100 * window->scale()), h = int(60 * window->scale());
    ASSERT_TRUE(window->present(solid(w, h, 0xff00ff00)));
    window->setFrame({40, 40, 300, 200}); // larger: a new segment in place of the first
    settle();
    ASSERT_TRUE(window->present(solid(int(300 * window->scale()), int(200 * window->scale()), 0xff00ff00)));
    ASSERT_TRUE(window->showsFromSharedMemory());
    XSync(display, False);
    EXPECT_EQ(segmentsOfThisProcess(), before + 1) << "the first segment outlived its replacement";
    window.reset();
    XSync(display, False); // the server lets go of it
    EXPECT_EQ(segmentsOfThisProcess(), before);
}

TEST(SharedMemoryFallback, WithoutMitShmWindowsShowTheSamePixelsThroughSdl) {
    testsupport::DesktopSession desktop({.serverOptions = {"-extension", "MIT-SHM"}});
    if (!desktop.ready())
        GTEST_SKIP() << desktop.whyNotReady();
    const pid_t run = desktop.launch(
        {"/proc/self/exe",
         "--gtest_filter=SharedMemoryWindow.*-SharedMemoryWindow.TheSharedMemoryGoesWithTheWindow"},
        {{withoutSharedMemory, "1"}});
    ASSERT_GT(run, 0);
    int status = 0;
    ASSERT_TRUE(desktop.waitForExit(run, std::chrono::seconds(120), &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tests failed without MIT-SHM";
}

} // namespace
