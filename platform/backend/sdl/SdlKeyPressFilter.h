#pragma once
// Which of SDL's key events are presses made in our windows. A key held in another application
// when one of our windows gains the keyboard is no new press, yet it arrives as one: SDL reports
// the modifiers already held as pressed, and the server's auto-repeat goes on sending presses of
// the other keys to the window that now has the focus. Such a key is passed over, its repeats
// and the text they type included, until it is released (the release too). A release whose
// press came while the focus was elsewhere is passed over too.
//
// On X the keys held are those of the server's record that follows its report of the focus
// coming in; the window system's message before each key event names its key, and a key event
// without one, right after that report, is SDL's report of a modifier it found held. Elsewhere SDL's keyboard state when
// the focus comes tells.
#include <functional>
#include <optional>
#include <set>

union SDL_Event;
struct _XDisplay;

namespace backend {

class SdlKeyPressFilter {
  public:
    /// Whether `event` goes on to the window layer. `heldScancodes` tells whether SDL has a key
    /// down (its keyboard state); `heldKeycodes` reads the X keys down now from a display.
    bool admits(const SDL_Event& event, const std::function<bool(int scancode)>& heldScancodes,
                const std::function<std::set<unsigned>(_XDisplay*)>& heldKeycodes);

    /// The same with SDL's keyboard state and the X server's.
    bool admits(const SDL_Event& event);

  private:
    bool admitsKey(int scancode, bool down, bool repeat);

    std::set<int> pressedHere_;           // scancodes pressed while focused, not yet released
    std::set<int> heldBefore_;            // scancodes already down when the focus came
    std::set<unsigned> heldKeycodes_;     // X keys down when the focus came, not yet released
    std::optional<unsigned> nextKeycode_; // the X key of the key event that comes next
    bool x11_ = false;                    // the window system's messages come from X
    bool keymapFollows_ = false;          // the server's record of the keys down comes next
    bool afterFocusReport_ = false;       // nothing came since the server reported the focus
    bool dropsText_ = false;              // the text of a key press passed over
};

} // namespace backend
