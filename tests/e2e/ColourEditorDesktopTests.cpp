// The kit's colour editor in a window of its own, typed into from the real keyboard and clicked
// with the real pointer, as the platform version users run has it: each Red, Green and Blue field
// sits in the firm-press wrapper's own hosting view inside the window's. Typed digits show as
// they are typed, Tab moves on and commits, a click on another field commits, only one field
// shows a caret, which leaves while another window has the keyboard and comes back with it, and
// holding the button on a field (no pressure-sensitive device here) shows no popover bubble.
#include "tests/e2e/ScreenCapture.h"
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace {

using testsupport::eventually;

/// A component field: its centre, in points from the window's top-left corner (scale 1).
struct Field {
    int x, y;
};
constexpr Field red{44, 357}, green{120, 357}, blue{196, 357};
/// Half the size of a field's box, around its centre.
constexpr int halfWidth = 34, halfHeight = 14;
/// A place in the window that takes no click: above the eyedropper, beside the Blue label.
constexpr Field quiet{258, 330};

class ColourEditorOnDesktop : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
        const pid_t editor = desktop.launch({TARNU_BINARY_DIR "/tests/colour_editor_window"},
                                            {{"TARNU_COLOUR_FILE", colourFile()}});
        ASSERT_GT(editor, 0);
        window = desktop.waitForWindow("^Colour editor$", 20s);
        ASSERT_TRUE(window) << "no colour editor window on " << desktop.display();
        desktop.xdotool("windowfocus --sync " + std::to_string(*window));
        std::this_thread::sleep_for(800ms); // the first frame
    }

    std::string colourFile() const { return (home.path() / "colour.txt").string(); }
    std::string colour() const {
        std::string text = testsupport::readFile(colourFile());
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        return text;
    }
    bool colourBecomes(const std::string& hex) const {
        return eventually([&] { return colour() == hex; }, 3s);
    }

    void moveTo(Field at) const {
        desktop.xdotool("mousemove --sync --window " + std::to_string(*window) + " " + std::to_string(at.x) +
                        " " + std::to_string(at.y));
        std::this_thread::sleep_for(100ms);
    }
    void click(Field at) const {
        moveTo(at);
        desktop.xdotool("click 1");
        std::this_thread::sleep_for(300ms);
    }
    void key(const std::string& keys) const {
        desktop.xdotool("key --delay 80 " + keys);
        std::this_thread::sleep_for(300ms);
    }
    /// Clicks into `field` and types `digits` over its text, without committing them.
    void typeInto(Field field, const std::string& digits) const {
        click(field);
        key("ctrl+a BackSpace");
        desktop.xdotool("type --delay 80 " + digits);
        std::this_thread::sleep_for(400ms);
    }

    std::array<int, 4> windowGeometry() const {
        const auto g = desktop.geometry(*window);
        return g.value_or(std::array<int, 4>{0, 0, 0, 0});
    }
    /// What the screen shows of the window and a margin around it.
    std::optional<e2e::ScreenImage> capture(int margin = 0) const {
        const auto g = windowGeometry();
        return e2e::captureScreen(desktop.display(), g[0] - margin, g[1] - margin, g[2] + 2 * margin,
                                  g[3] + 2 * margin);
    }
    /// Pixels inside `field`'s box as dark as text.
    int inkIn(const e2e::ScreenImage& screen, Field field) const {
        const auto g = windowGeometry();
        int count = 0;
        for (int y = field.y - halfHeight; y < field.y + halfHeight; ++y)
            for (int x = field.x - halfWidth; x < field.x + halfWidth; ++x)
                if (const ui::RGBA c = screen.at(g[0] + x, g[1] + y); c.red + c.green + c.blue < 1.2)
                    ++count;
        return count;
    }
    /// Whether each field shows a blinking caret: its ink changes over a second of frames.
    std::array<bool, 3> blinkingCarets() const {
        std::array<int, 3> least{1 << 30, 1 << 30, 1 << 30}, most{0, 0, 0};
        for (int frame = 0; frame < 10; ++frame) {
            if (const auto screen = capture()) {
                const std::array<Field, 3> fields{red, green, blue};
                for (std::size_t i = 0; i < fields.size(); ++i) {
                    least[i] = std::min(least[i], inkIn(*screen, fields[i]));
                    most[i] = std::max(most[i], inkIn(*screen, fields[i]));
                }
            }
            std::this_thread::sleep_for(130ms);
        }
        return {most[0] - least[0] > 4, most[1] - least[1] > 4, most[2] - least[2] > 4};
    }
    /// The least and the most ink `field` shows over a second of frames.
    std::pair<int, int> inkOverASecond(Field field) const {
        int least = 1 << 30, most = 0;
        for (int frame = 0; frame < 10; ++frame) {
            if (const auto screen = capture()) {
                least = std::min(least, inkIn(*screen, field));
                most = std::max(most, inkIn(*screen, field));
            }
            std::this_thread::sleep_for(130ms);
        }
        return {least, most};
    }
    /// Gives the keyboard to window `id`: the window manager activates it, or with none the
    /// focus is set on it directly.
    void focusWindow(unsigned long id) const {
        desktop.xdotool((GetParam().empty() ? "windowfocus --sync " : "windowactivate --sync ") +
                        std::to_string(id));
        std::this_thread::sleep_for(300ms);
    }
    void keepPicture(const e2e::ScreenImage& screen, const std::string& name) const {
        screen.writePNG(home.path() / (name + ".png"));
        if (const char* folder = std::getenv("TARNU_TEST_PICTURES"))
            screen.writePNG(
                std::filesystem::path(folder) /
                (testsupport::caseName(GetParam().empty() ? "none" : GetParam()) + "-" + name + ".png"));
    }

    testsupport::DesktopSession desktop{{.windowManager = GetParam()}};
    testsupport::TemporaryFolder home;
    std::optional<unsigned long> window;
};

TEST_P(ColourEditorOnDesktop, TypedDigitsShowAsTypedAndTabCommitsAndMovesOn) {
    const auto before = capture();
    ASSERT_TRUE(before);
    const int inkOfZero = inkIn(*before, red);
    ASSERT_GT(inkOfZero, 0) << "the field shows its 0";

    typeInto(red, "200");
    const auto typed = capture();
    ASSERT_TRUE(typed);
    keepPicture(*typed, "typed");
    EXPECT_GT(inkIn(*typed, red), inkOfZero * 2) << "200 shows in the field before Return";
    EXPECT_NE(colour(), "#C80000") << "committed before Tab";

    key("Tab");
    EXPECT_TRUE(colourBecomes("#C80000")) << "Tab commits the red: " << colour();
    desktop.xdotool("key ctrl+a BackSpace");
    desktop.xdotool("type --delay 80 100");
    std::this_thread::sleep_for(300ms);
    key("Tab");
    EXPECT_TRUE(colourBecomes("#C86400")) << "Tab landed on Green and commits it: " << colour();
    desktop.xdotool("key ctrl+a BackSpace");
    desktop.xdotool("type --delay 80 50");
    std::this_thread::sleep_for(300ms);
    key("shift+Tab");
    EXPECT_TRUE(colourBecomes("#C86432")) << "Shift-Tab commits the blue: " << colour();
}

TEST_P(ColourEditorOnDesktop, ClickingAnotherFieldCommitsAndMovesTheOnlyFocusThere) {
    typeInto(red, "200");
    click(green);
    EXPECT_TRUE(colourBecomes("#C80000")) << "the click on Green commits the red: " << colour();
    const auto screen = capture();
    ASSERT_TRUE(screen);
    keepPicture(*screen, "focus");
    const std::array<bool, 3> carets = blinkingCarets();
    EXPECT_TRUE(carets[1]) << "Green shows the caret";
    EXPECT_FALSE(carets[0]) << "Red shows a caret too";
    EXPECT_FALSE(carets[2]);

    key("ctrl+a BackSpace");
    desktop.xdotool("type --delay 80 90");
    click(quiet);
    EXPECT_TRUE(colourBecomes("#C85A00")) << "a click outside the fields commits the green: " << colour();
}

TEST_P(ColourEditorOnDesktop, TheCaretLeavesWithTheKeyboardAndComesBackWithIt) {
    click(red);
    key("End");
    const auto [withoutCaret, withCaret] = inkOverASecond(red);
    ASSERT_GT(withCaret, withoutCaret + 4) << "no blinking caret in Red to begin with";
    desktop.launch({"xmessage", "-geometry", "+700+100", "another application"});
    const auto other = desktop.waitForWindow("^xmessage$", 10s);
    ASSERT_TRUE(other);
    for (int round = 1; round <= 2; ++round) {
        focusWindow(*other);
        std::this_thread::sleep_for(300ms);
        const auto [least, most] = inkOverASecond(red);
        if (const auto screen = capture())
            keepPicture(*screen, "caret-away");
        EXPECT_LE(most, withoutCaret + 1) << "round " << round << ": a caret shows while another window "
                                          << "has the keyboard (ink " << least << " to " << most << ")";
        focusWindow(*window);
        EXPECT_TRUE(eventually([&] { return blinkingCarets()[0]; }, 4s))
            << "round " << round << ": the caret did not come back";
        if (const auto screen = capture())
            keepPicture(*screen, "caret-back");
    }
    // Red still has the keyboard: typing goes on where the caret was.
    desktop.xdotool("type --delay 80 5");
    key("Tab");
    EXPECT_TRUE(colourBecomes("#050000")) << "typed after the window came back: " << colour();
}

// On AZERTY the key that types "a" sits where QWERTY has Q, and the one that types "z" where it
// has W: Ctrl with them selects all and undoes in a field, as Ctrl+A and Ctrl+Z do on QWERTY.
TEST_P(ColourEditorOnDesktop, SelectAllAndUndoInAFieldFollowTheLayout) {
    typeInto(red, "200");
    key("Tab");
    ASSERT_TRUE(colourBecomes("#C80000")) << colour();
    ASSERT_EQ(desktop.run("setxkbmap fr"), 0);
    std::this_thread::sleep_for(500ms);

    key("shift+Tab End ctrl+a");
    desktop.xdotool("type --delay 80 7");
    key("Tab");
    EXPECT_TRUE(colourBecomes("#070000")) << "Ctrl+A selected all of 200, so 7 replaced it: " << colour();

    key("shift+Tab");
    desktop.xdotool("type --delay 80 9");
    key("ctrl+z Tab");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(colour(), "#070000") << "Ctrl+Z took back the typed 9 before Tab committed";
}

// The firm press of the fields' stepper popover needs pressure; holding the button with a mouse
// never reaches it, and the popover, below its threshold, must not show even its empty bubble.
TEST_P(ColourEditorOnDesktop, HoldingTheButtonOnAFieldShowsNoEmptyBubble) {
    click(quiet);
    moveTo(green);
    std::this_thread::sleep_for(300ms);
    const auto before = capture(60);
    ASSERT_TRUE(before);
    keepPicture(*before, "before-hold");
    desktop.xdotool("mousedown 1");
    // Frames from before the emulated firm press (0.7 s) to well after it.
    int most = 0;
    std::array<int, 4> where{};
    std::optional<e2e::ScreenImage> worst;
    const auto g = windowGeometry();
    for (int frame = 0; frame < 12; ++frame) {
        std::this_thread::sleep_for(120ms);
        const auto held = capture(60);
        if (!held)
            continue;
        // Everything but the pressed field and its surroundings stays as it was.
        int changed = 0;
        std::array<int, 4> box{1 << 20, 1 << 20, -1, -1};
        for (int y = before->y; y < before->y + before->height; ++y)
            for (int x = before->x; x < before->x + before->width; ++x) {
                const int wx = x - g[0], wy = y - g[1];
                if (std::abs(wx - green.x) <= halfWidth + 6 && std::abs(wy - green.y) <= halfHeight + 6)
                    continue;
                const ui::RGBA a = before->at(x, y), b = held->at(x, y);
                if (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 0.1) {
                    ++changed;
                    box = {std::min(box[0], wx), std::min(box[1], wy), std::max(box[2], wx),
                           std::max(box[3], wy)};
                }
            }
        if (changed > most) {
            most = changed;
            where = box;
            worst = held;
        }
    }
    desktop.xdotool("mouseup 1");
    if (worst)
        keepPicture(*worst, "held");
    EXPECT_LT(most, 20)
        << "pixels around the pressed field changed while the button was held, in the window from ("
        << where[0] << ", " << where[1] << ") to (" << where[2] << ", " << where[3] << ")";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ColourEditorOnDesktop, testing::Values("", "metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? std::string("noWindowManager")
                                                        : testsupport::caseName(param.param);
                         });

} // namespace
