// A popover that holds the keyboard, driven from the real keyboard in a real window: Tab walks
// from the window into the popover, and when another X window takes the keyboard and gives it
// back, the popover has it again, in front of its window and with its focus ring where it was,
// and Space still presses the button that ring is round.
#include "tests/e2e/ScreenCapture.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using testsupport::eventually;

/// Below this height (points from the window's top, scale 1) lies the popover, under its
/// "Open popover" button.
constexpr int popoverTop = 80;

struct RingPixels {
    int inWindow = 0;  // round "Open popover"
    int inPopover = 0; // round one of the popover's buttons
};

class PopoverFocusOnDesktop : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
        const pid_t program = desktop.launch({TARNU_BINARY_DIR "/tests/focus_rings_window"},
                                             {{"TARNU_PRESSES_FILE", pressesFile()}});
        ASSERT_GT(program, 0);
        window = desktop.waitForWindow("^Focus rings$", 20s);
        ASSERT_TRUE(window) << "no window on " << desktop.display();
        focusWindow(*window);
        std::this_thread::sleep_for(500ms); // the first frame
    }

    std::string pressesFile() const { return (home.path() / "presses.txt").string(); }
    std::string presses() const { return testsupport::readFile(pressesFile()); }

    /// Gives the keyboard to window `id`: the window manager activates it, or with none the
    /// focus is set on it directly.
    void focusWindow(unsigned long id) const {
        desktop.xdotool((GetParam().empty() ? "windowfocus --sync " : "windowactivate --sync ") +
                        std::to_string(id));
        std::this_thread::sleep_for(300ms);
    }
    void key(const std::string& keys) const {
        desktop.xdotool("key --delay 150 " + keys);
        std::this_thread::sleep_for(400ms);
    }

    /// The pixels of the accent-coloured focus ring on the screen over the window, above and
    /// below the top of the popover.
    RingPixels ringPixels() {
        RingPixels ring;
        const auto g = desktop.geometry(*window);
        if (!g)
            return ring;
        shown = e2e::captureScreen(desktop.display(), (*g)[0], (*g)[1], (*g)[2], (*g)[3]);
        if (!shown)
            return ring;
        for (int y = shown->y; y < shown->y + shown->height; ++y)
            for (int x = shown->x; x < shown->x + shown->width; ++x)
                if (const ui::RGBA c = shown->at(x, y); c.blue - c.red > 0.25 && c.blue > 0.6)
                    ++(y - (*g)[1] < popoverTop ? ring.inWindow : ring.inPopover);
        return ring;
    }
    void keepPicture(const std::string& name) const {
        if (shown)
            shown->writePNG(fs::path(TARNU_BINARY_DIR) /
                            ("e2e-popover-focus-" + name + "-" +
                             testsupport::caseName(GetParam().empty() ? "none" : GetParam()) + ".png"));
    }

    testsupport::DesktopSession desktop{{.windowManager = GetParam()}};
    testsupport::TemporaryFolder home;
    std::optional<unsigned long> window;
    std::optional<e2e::ScreenImage> shown;
};

TEST_P(PopoverFocusOnDesktop, ThePopoverHasTheKeyboardAndItsRingBackWhenTheWindowHasItBack) {
    key("Tab space"); // "Open popover" opens the popover
    key("Tab");       // into it: "Inside one"
    RingPixels ring;
    ASSERT_TRUE(eventually([&] {
        ring = ringPixels();
        return ring.inPopover > 100 && ring.inWindow < 20;
    })) << "no ring in the popover to begin with: "
        << ring.inPopover << " in it, " << ring.inWindow << " in the window";
    keepPicture("focused");
    const int ringInPopover = ring.inPopover;

    desktop.launch({"xmessage", "-geometry", "+700+100", "another application"});
    const auto other = desktop.waitForWindow("^xmessage$", 10s);
    ASSERT_TRUE(other);
    for (int round = 1; round <= 2; ++round) {
        focusWindow(*other);
        EXPECT_TRUE(eventually([&] {
            ring = ringPixels();
            return ring.inPopover + ring.inWindow < 20;
        })) << "round "
            << round << ": a ring shows while another window has the keyboard";
        keepPicture("away");
        focusWindow(*window);
        EXPECT_TRUE(eventually([&] {
            ring = ringPixels();
            return ring.inPopover > ringInPopover * 3 / 4 && ring.inWindow < 20;
        })) << "round "
            << round << ": the ring did not come back in the popover: " << ring.inPopover << " in it, "
            << ring.inWindow << " in the window";
        keepPicture("back");
    }
    key("space");
    EXPECT_TRUE(eventually([&] { return presses() == "Inside one\n"; }, 3s))
        << "Space pressed: \"" << presses() << "\"";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, PopoverFocusOnDesktop, testing::Values("", "metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? std::string("noWindowManager")
                                                        : testsupport::caseName(param.param);
                         });

} // namespace
