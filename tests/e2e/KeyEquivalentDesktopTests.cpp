// Command keys from the real keyboard, in the kit's colour editor in a window of its own (closing
// that window quits it): Ctrl, the platform's Command, with the key that types "q" quits and
// with the key that types "w" closes the window, whatever layout is set, also when the layout
// changes while the program runs; and keys held in another application when the window gains
// the keyboard are no presses at all.
#include "tests/support/CaseName.h"
#include "tests/support/DesktopSession.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

class KeyEquivalentsOnDesktop : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!desktop.ready())
            GTEST_SKIP() << desktop.whyNotReady();
        if (desktop.run("command -v setxkbmap") != 0)
            GTEST_FAIL() << "setxkbmap is not installed (scripts/setup.sh installs x11-xkb-utils)";
    }

    /// Starts the editor and waits until its window is there; with `focus`, gives it the keyboard.
    void launch(bool focus = true) {
        editor = desktop.launch({TARNU_BINARY_DIR "/tests/colour_editor_window"});
        ASSERT_GT(editor, 0);
        window = desktop.waitForWindow("^Colour editor$", 20s);
        ASSERT_TRUE(window) << "no colour editor window on " << desktop.display();
        if (focus)
            giveFocus();
    }
    void giveFocus() const {
        desktop.xdotool("windowfocus --sync " + std::to_string(*window));
        std::this_thread::sleep_for(700ms); // the first frame, and the focus noticed
    }
    void key(const std::string& keys) const { desktop.xdotool("key --delay 100 " + keys); }
    bool ends(std::chrono::milliseconds within) { return desktop.waitForExit(editor, within); }

    testsupport::DesktopSession desktop{{.windowManager = GetParam()}};
    pid_t editor = -1;
    std::optional<unsigned long> window;
};

// On AZERTY the key that types "a" is where QWERTY has Q, and the one that types "z" where it
// has W. The layout changes after the program started, as a user switches it.
TEST_P(KeyEquivalentsOnDesktop, CommandKeysFollowTheCharacterOfTheLayoutSetWhileRunning) {
    launch();
    ASSERT_EQ(desktop.run("setxkbmap fr"), 0);
    std::this_thread::sleep_for(500ms);

    key("ctrl+a");
    key("ctrl+z");
    EXPECT_FALSE(ends(1500ms)) << "Ctrl with the keys at Q's and W's places neither quits nor closes";

    key("ctrl+w");
    EXPECT_TRUE(ends(5s)) << "Ctrl with the key typing w closes the window (which quits)";
}

TEST_P(KeyEquivalentsOnDesktop, CommandQuitsWithTheKeyTypingQOnAnotherLayout) {
    launch();
    ASSERT_EQ(desktop.run("setxkbmap fr"), 0);
    std::this_thread::sleep_for(500ms);
    key("ctrl+q");
    EXPECT_TRUE(ends(5s)) << "Ctrl with the key typing q quits";
}

// A layout without Latin letters keeps the ANSI keyboard's letters for its command keys: on the
// Russian one, the key typing "й" sits where Q is and quits.
TEST_P(KeyEquivalentsOnDesktop, CommandKeysOfALayoutWithoutLatinLettersKeepTheirPlaces) {
    launch();
    ASSERT_EQ(desktop.run("setxkbmap ru"), 0);
    std::this_thread::sleep_for(500ms);
    key("ctrl+Cyrillic_tse"); // at W's place: the window closes, which quits
    EXPECT_TRUE(ends(5s)) << "Ctrl with the key at W's place closes the window";
}

// Ctrl+W held while another window had the keyboard: the editor comes up and takes the focus
// with the keys still down (auto-repeating), and must neither close nor quit; once they are
// released, a new Ctrl+W closes it.
TEST_P(KeyEquivalentsOnDesktop, KeysHeldWhenTheWindowGainsTheFocusAreNoPresses) {
    desktop.xdotool("keydown ctrl+w");
    launch(false);
    giveFocus();
    EXPECT_FALSE(ends(1500ms)) << "a held Ctrl+W closed the window";
    desktop.xdotool("keyup w ctrl");
    EXPECT_FALSE(ends(700ms)) << "releasing the held keys closed the window";

    key("ctrl+w");
    EXPECT_TRUE(ends(5s)) << "a new Ctrl+W closes the window";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyEquivalentsOnDesktop, testing::Values("", "metacity", "openbox"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? std::string("noWindowManager")
                                                        : testsupport::caseName(param.param);
                         });

} // namespace
