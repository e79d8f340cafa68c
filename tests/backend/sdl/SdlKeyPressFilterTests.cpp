// Which key events count as presses made in our windows: keys already held when a window gains
// the keyboard (SDL reports them as new presses, and the server's auto-repeat goes on) are passed
// over with their repeats, their typed text and their release.
#include "platform/backend/sdl/SdlKeyPressFilter.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines None and other names as macros.
#include <SDL_syswm.h>

#include <cstdio>
#include <optional>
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
    /// The focus comes in; on X, the server's record of the keys down then follows when given.
    void focus(bool onX = true, std::optional<std::set<unsigned>> keysDownAtFocus = std::nullopt) {
        if (onX) {
            ASSERT_TRUE(admits(Message(FocusIn).event));
        }
        if (keysDownAtFocus) {
            Message keymap(KeymapNotify);
            for (unsigned keycode : *keysDownAtFocus)
                keymap.msg.msg.x11.event.xkeymap.key_vector[keycode / 8] |= char(1 << (keycode % 8));
            ASSERT_TRUE(admits(keymap.event));
        }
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

// Without X, SDL's keyboard state when the focus comes tells which keys were held.
TEST_F(KeyPressFilter, KeysHeldWhenTheFocusComesAreNoPressesUntilReleased) {
    held = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_W};
    focus(false);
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
    focus(false);
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_A)));
    EXPECT_TRUE(admits(text("a")));
    EXPECT_TRUE(admits(key(true, SDL_SCANCODE_A, true)));
    EXPECT_TRUE(admits(key(false, SDL_SCANCODE_A)));
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_B, true))) << "a repeat without its press";
}

// X key 24 is Q.
TEST_F(KeyPressFilter, AKeyReleasedAfterTheFocusLeftIsNotReleasedHere) {
    focus();
    EXPECT_TRUE(admitsX(24, true, SDL_SCANCODE_Q));
    EXPECT_TRUE(admits(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_FALSE(admitsX(24, false, SDL_SCANCODE_Q));
    focus(true, std::set<unsigned>{24}); // pressed again elsewhere, and held while the focus comes back
    EXPECT_FALSE(admitsX(24, true, SDL_SCANCODE_Q, true)) << "still held from before the focus";
    EXPECT_FALSE(admitsX(24, false, SDL_SCANCODE_Q));
    EXPECT_TRUE(admitsX(24, true, SDL_SCANCODE_Q));
}

// The focus came, then Ctrl+W was typed, all before the application read any of it: the keys
// are down when it gets to the focus, and SDL, reading its state then, reports Ctrl as held
// from before and its press as a repeat. The server's record sent with the focus tells.
TEST_F(KeyPressFilter, KeysPressedAfterTheFocusCameArePressesHoweverLateTheFocusIsRead) {
    heldOnServer = {25, 37};
    held = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_W};
    focus(true, std::set<unsigned>{});
    EXPECT_FALSE(admits(key(true, SDL_SCANCODE_LCTRL))) << "SDL's report of a held modifier";
    EXPECT_TRUE(admitsX(37, true, SDL_SCANCODE_LCTRL, true)) << "Ctrl's own press";
    EXPECT_TRUE(admitsX(25, true, SDL_SCANCODE_W));
    EXPECT_TRUE(admits(text("w")));
    EXPECT_TRUE(admitsX(25, false, SDL_SCANCODE_W));
    EXPECT_TRUE(admitsX(37, false, SDL_SCANCODE_LCTRL));
}

TEST_F(KeyPressFilter, OtherEventsPass) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_TRUE(admits(motion));
    EXPECT_TRUE(admits(text("é"))) << "text an input method composed, with no key of its own";
}

} // namespace
