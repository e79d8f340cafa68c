// Which key events count as presses made in our windows: keys already held when a window gains
// the keyboard (SDL reports them as new presses, and the server's auto-repeat goes on) are passed
// over with their repeats, their typed text and their release.
#include "platform/backend/sdl/SdlKeyPressFilter.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines None and other names as macros.
#include <SDL_syswm.h>

#include <cstdio>
#include <set>

namespace {

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

SDL_Event key(bool down, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

/// The window system's message before an event: the focus came in, or key `keycode` went down.
struct Message {
    SDL_SysWMmsg msg{};
    SDL_Event event{};
    Message(int type, unsigned keycode = 0) {
        msg.subsystem = SDL_SYSWM_X11;
        msg.msg.x11.event.type = type;
        if (type == KeyPress || type == KeyRelease)
            msg.msg.x11.event.xkey.keycode = keycode;
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &msg;
    }
};

SDL_Event text(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
    return e;
}

class KeyPressFilter : public testing::Test {
  protected:
    bool admits(const SDL_Event& e) {
        return filter.admits(
            e, [this](int scancode) { return held.contains(scancode); },
            [this](Display*) { return heldOnServer; });
    }
    void focus() {
        ASSERT_TRUE(admits(Message(FocusIn).event));
        ASSERT_TRUE(admits(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    }
    /// A key event as SDL reports an X key event: the window system's message, then its own.
    bool admitsX(unsigned keycode, bool down, SDL_Scancode scancode, bool repeat = false) {
        EXPECT_TRUE(admits(Message(down ? KeyPress : KeyRelease, keycode).event));
        return admits(key(down, scancode, repeat));
    }

    backend::SdlKeyPressFilter filter;
    std::set<int> held;              // the keys SDL has down (it knows only modifiers from elsewhere)
    std::set<unsigned> heldOnServer; // the X keys down
};

TEST_F(KeyPressFilter, KeysHeldWhenTheFocusComesAreNoPressesUntilReleased) {
    held = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_W};
    focus();
    // SDL's report of the held keys, then the server's auto-repeat, then the release.
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_LCTRL)));
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_W)));
    EXPECT_FALSE(admits(text("w"))) << "the text of a key passed over";
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_W, true)));
    EXPECT_FALSE(admits(key(false, SDL_SCANCODE_W)));
    held.clear();
    // Pressed again, it is a press; Ctrl, still held from before, only modifies it.
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_W)));
    EXPECT_TRUE(admits(text("w")));
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_W, true)));
    EXPECT_TRUE(admits(key(false, SDL_SCANCODE_W)));
    EXPECT_FALSE(admits(key(false, SDL_SCANCODE_LCTRL)));
}

// X key 25 is W on a PC keyboard, 37 the left Ctrl.
TEST_F(KeyPressFilter, AKeyTheServerHadDownWhenTheFocusCameIsNoPressThoughSdlReportsOne) {
    held = {SDL_SCANCODE_LCTRL};
    heldOnServer = {25, 37};
    focus();
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_LCTRL))) << "SDL's report of the held modifier";
    // The server's auto-repeat: SDL sees W go down for the first time, then repeat.
    EXPECT_FALSE(admitsX(25, true, SDL_SCANCODE_W));
    EXPECT_FALSE(admits(text("w")));
    EXPECT_FALSE(admitsX(25, true, SDL_SCANCODE_W, true));
    EXPECT_FALSE(admitsX(25, false, SDL_SCANCODE_W));
    EXPECT_TRUE(admitsX(25, true, SDL_SCANCODE_W)) << "pressed again after its release";
    EXPECT_TRUE(admitsX(25, false, SDL_SCANCODE_W));
    EXPECT_TRUE(admitsX(38, true, SDL_SCANCODE_A)) << "a key that was up";
}

TEST_F(KeyPressFilter, PressesMadeWhileFocusedPassWithTheirRepeatsAndRelease) {
    focus();
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_A)));
    EXPECT_TRUE(admits(text("a")));
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_A, true)));
    EXPECT_TRUE(admits(key(false, SDL_SCANCODE_A)));
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_B, true))) << "a repeat without its press";
}

TEST_F(KeyPressFilter, AKeyReleasedAfterTheFocusLeftIsNotReleasedHere) {
    focus();
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_Q)));
    EXPECT_TRUE(admits(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_FALSE(admits(key(false, SDL_SCANCODE_Q)));
    held = {SDL_SCANCODE_Q}; // pressed again elsewhere, and held while the focus comes back
    focus();
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_Q, true))) << "still held from before the focus";
    EXPECT_FALSE(admits(key(false, SDL_SCANCODE_Q)));
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_Q)));
}

TEST_F(KeyPressFilter, OtherEventsPass) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_TRUE(admits(motion));
    EXPECT_TRUE(admits(text("é"))) << "text an input method composed, with no key of its own";
}

} // namespace
