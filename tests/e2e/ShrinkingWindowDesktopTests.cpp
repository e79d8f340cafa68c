// The kit's modal window and popup while their content shrinks, on a real X server with and
// without a window manager: the content is clicked with the real pointer, and the screen is read
// back over and over while the floating window animates to its smaller size. Once the small
// content shows, the strip the window leaves must show only what is behind it (the yellow window
// below), never the old content: no magenta block, no second "Close" button, no dark corners.
#include "tests/e2e/ScreenCapture.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using testsupport::eventually;
using Geometry = std::array<int, 4>; // x, y, width, height on the screen, in pixels

struct Case {
    std::string windowManager;
    std::string kind; // "modal" or "popup"
    friend void PrintTo(const Case& c, std::ostream* out) {
        *out << c.kind << " under " << (c.windowManager.empty() ? "no window manager" : c.windowManager);
    }
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.kind + "Under" +
           (info.param.windowManager.empty() ? std::string("NoWindowManager")
                                             : testsupport::caseName(info.param.windowManager));
}

/// The yellow of the window behind, however much an edge shadow darkens it.
bool isBackground(ui::RGBA c) {
    return c.red > 0.4 && std::abs(c.green / c.red - 0.92 / 0.96) < 0.04 &&
           std::abs(c.blue / c.red - 0.62 / 0.96) < 0.06;
}
bool isMagenta(ui::RGBA c) {
    return c.red > 0.75 && c.green < 0.25 && c.blue > 0.65;
}
bool isGreen(ui::RGBA c) {
    return c.red < 0.25 && c.green > 0.55 && c.blue < 0.35;
}

/// The smallest rectangle around the pixels of `screen` that pass `test`; empty when none do.
template <class Test> Geometry boundsOf(const e2e::ScreenImage& screen, Test test) {
    int left = screen.x + screen.width, top = screen.y + screen.height, right = screen.x - 1,
        bottom = screen.y - 1;
    for (int y = screen.y; y < screen.y + screen.height; ++y)
        for (int x = screen.x; x < screen.x + screen.width; ++x)
            if (test(screen.at(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < left ? Geometry{} : Geometry{left, top, right - left + 1, bottom - top + 1};
}

bool contains(const Geometry& g, int x, int y) {
    return x >= g[0] && y >= g[1] && x < g[0] + g[2] && y < g[1] + g[3];
}

class ShrinkingOnDesktop : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
        program = desktop.launch({TARNU_BINARY_DIR "/tests/shrinking_content_window", GetParam().kind});
        ASSERT_GT(program, 0);
        window = desktop.waitForWindow("^Shrinking content$", 30s);
        ASSERT_TRUE(window) << "no window on " << desktop.display();
        ASSERT_TRUE(eventually([&] { return floatingWindow().has_value(); }, 20s))
            << "the " << GetParam().kind << " did not open";
        // Past the first second of the floating window, a shrink animates.
        std::this_thread::sleep_for(1500ms);
    }

    /// The program's other visible window: the modal window or the popup panel.
    std::optional<unsigned long> floatingWindow() const {
        std::string out;
        if (desktop.xdotool("search --onlyvisible --pid " + std::to_string(program), &out) != 0)
            return std::nullopt;
        std::istringstream ids(out);
        for (unsigned long id = 0; ids >> id;)
            if (id != *window)
                return id;
        return std::nullopt;
    }

    Geometry geometryOf(unsigned long id) const { return desktop.geometry(id).value_or(Geometry{}); }

    /// The main window and a margin around it.
    std::optional<e2e::ScreenImage> capture() const {
        const Geometry g = geometryOf(*window);
        return e2e::captureScreen(desktop.display(), g[0] - 20, g[1] - 20, g[2] + 40, g[3] + 40);
    }

    void keepPicture(const e2e::ScreenImage& screen, const std::string& name) const {
        const std::string file = GetParam().kind + "-" +
                                 (GetParam().windowManager.empty() ? "none" : GetParam().windowManager) +
                                 "-" + name + ".png";
        screen.writePNG(fs::path(TARNU_BINARY_DIR) / ("e2e-shrink-" + file));
        if (const char* folder = std::getenv("TARNU_TEST_PICTURES"))
            screen.writePNG(fs::path(folder) / file);
    }

    testsupport::DesktopSession desktop{{.windowManager = GetParam().windowManager}};
    pid_t program = -1;
    std::optional<unsigned long> window;
};

TEST_P(ShrinkingOnDesktop, theStripAShrinkingWindowLeavesShowsOnlyWhatIsBehindIt) {
    const auto floating = floatingWindow();
    ASSERT_TRUE(floating);
    const Geometry large = geometryOf(*floating);
    const auto before = capture();
    ASSERT_TRUE(before);
    keepPicture(*before, "large");
    const Geometry block = boundsOf(*before, isMagenta);
    ASSERT_GT(block[2], 200) << "the large content shows";

    // Read the screen again and again from just before the click until the animation is long over.
    // A frame shows the screen at one instant between when it was asked for and when it came.
    using Instant = std::chrono::steady_clock::time_point;
    std::vector<e2e::ScreenImage> frames;
    std::vector<std::pair<Instant, Instant>> readBetween;
    std::thread reader([&] {
        const auto end = std::chrono::steady_clock::now() + 1500ms;
        while (std::chrono::steady_clock::now() < end) {
            const Instant asked = std::chrono::steady_clock::now();
            if (auto screen = capture()) {
                frames.push_back(std::move(*screen));
                readBetween.emplace_back(asked, std::chrono::steady_clock::now());
            }
        }
    });
    std::this_thread::sleep_for(50ms);
    desktop.xdotool("mousemove " + std::to_string(block[0] + block[2] / 2) + " " +
                    std::to_string(block[1] + block[3] / 2) + " click 1");
    reader.join();
    std::this_thread::sleep_for(500ms);
    const Instant askedLast = std::chrono::steady_clock::now();
    const auto after = capture();
    ASSERT_TRUE(after);
    frames.push_back(*after);
    readBetween.emplace_back(askedLast, std::chrono::steady_clock::now());
    keepPicture(*after, "small");

    const Geometry small = geometryOf(*floating);
    ASSERT_LT(small[2], large[2]) << "the window got narrower";
    ASSERT_LT(small[3], large[3]) << "the window got lower";
    ASSERT_GT(boundsOf(*after, isGreen)[2], 100) << "the small content shows";

    // From the first frame with the small content on, everything of the large window's place
    // outside the small window's must be the window behind. The small window is where its green
    // block is in that frame (the popup is placed beside its anchor again once it has shrunk).
    const Geometry green = boundsOf(*after, isGreen);
    const auto firstSmall =
        std::find_if(frames.begin(), frames.end(), [](const auto& f) { return boundsOf(f, isGreen)[2] > 0; });
    ASSERT_NE(firstSmall, frames.end());
    // A window manager carries out each step of the animation after it was asked, on its own
    // time, so what a step uncovers can show for as long as one step; without one, not at all.
    // A pixel wrong in a run of frames was wrong for at least the time from the first frame's
    // reading to the last one's asking: that is what must stay under the limit. (Two frames in a
    // row can show old pixels of two different steps, each for a moment.)
    const auto longestShown = GetParam().windowManager.empty() ? 0ms : 50ms;
    int framesChecked = 0;
    std::vector<std::optional<Instant>> wrongSince(std::size_t(large[2]) * std::size_t(large[3]));
    std::vector<std::string> staleFrames;
    for (auto frame = firstSmall; frame != frames.end(); ++frame, ++framesChecked) {
        const Geometry greenNow = boundsOf(*frame, isGreen);
        const Geometry footprint{small[0] + greenNow[0] - green[0] - 1, small[1] + greenNow[1] - green[1] - 1,
                                 small[2] + 2, small[3] + 2};
        const auto [asked, read] = readBetween[std::size_t(frame - frames.begin())];
        int stale = 0;
        std::string first;
        for (int y = large[1]; y < large[1] + large[3]; ++y)
            for (int x = large[0]; x < large[0] + large[2]; ++x) {
                auto& since =
                    wrongSince[std::size_t(y - large[1]) * std::size_t(large[2]) + std::size_t(x - large[0])];
                if (contains(footprint, x, y) || isBackground(frame->at(x, y))) {
                    since.reset();
                    continue;
                }
                if (!since)
                    since = read;
                if (std::max(asked - *since, std::chrono::steady_clock::duration::zero()) >= longestShown &&
                    stale++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
            }
        if (stale == 0)
            continue;
        if (staleFrames.empty())
            keepPicture(*frame, "stale");
        staleFrames.push_back(std::to_string(frame - frames.begin()) + " (" + std::to_string(stale) +
                              " pixels, the first at " + first + ")");
    }
    EXPECT_TRUE(staleFrames.empty()) << "the small window at " << testing::PrintToString(small) << ", of "
                                     << frames.size() << " frames, these show old pixels where the "
                                     << GetParam().kind
                                     << " no longer is: " << testing::PrintToString(staleFrames);
    EXPECT_GT(framesChecked, 1);
    RecordProperty("framesChecked", framesChecked);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ShrinkingOnDesktop,
                         testing::Values(Case{"", "modal"}, Case{"metacity", "modal"},
                                         Case{"openbox", "modal"}, Case{"", "popup"},
                                         Case{"metacity", "popup"}, Case{"openbox", "popup"}),
                         caseName);

} // namespace
