#include "platform/backend/sdl/SdlKeyPressFilter.h"

#include "platform/backend/sdl/SdlLibrary.h"

#include <X11/Xlib.h>
#include <utility>

namespace backend {

bool SdlKeyPressFilter::admits(const SDL_Event& event) {
    const auto heldScancodes = [](int scancode) {
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        return state && scancode >= 0 && scancode < count && state[scancode] != 0;
    };
    const auto heldKeycodes = [](Display* display) {
        std::set<unsigned> keys;
        char map[32] = {};
        if (display)
            XQueryKeymap(display, map);
        for (unsigned keycode = 0; keycode < 256; ++keycode)
            if (map[keycode / 8] & (1 << (keycode % 8)))
                keys.insert(keycode);
        return keys;
    };
    return admits(event, heldScancodes, heldKeycodes);
}

bool SdlKeyPressFilter::admits(const SDL_Event& event, const std::function<bool(int)>& heldScancodes,
                               const std::function<std::set<unsigned>(Display*)>& heldKeycodes) {
    const bool dropsText = std::exchange(dropsText_, false);
    // SDL reports the modifiers it finds held right after the server's report of the focus (or
    // of the keys down), and the window event of the focus, before anything else.
    const bool afterFocusReport =
        std::exchange(afterFocusReport_, event.type == SDL_WINDOWEVENT && afterFocusReport_);
    switch (event.type) {
    case SDL_SYSWMEVENT:
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = event.syswm.msg->msg.x11.event;
            x11_ = true;
            afterFocusReport_ = x.type == FocusIn || x.type == KeymapNotify;
            const bool isKey = x.type == KeyPress || x.type == KeyRelease;
            nextKeycode_ = isKey ? std::optional<unsigned>(x.xkey.keycode) : std::nullopt;
            if (x.type == FocusIn) {
                // Read now, the keys may have changed since the focus came. The server's record
                // of them at that moment follows, and replaces this.
                heldKeycodes_ = heldKeycodes(x.xfocus.display);
                keymapFollows_ = true;
            } else if (x.type == KeymapNotify && std::exchange(keymapFollows_, false)) {
                heldKeycodes_.clear();
                for (unsigned keycode = 8; keycode < 256; ++keycode)
                    if (x.xkeymap.key_vector[keycode / 8] & (1 << (keycode % 8)))
                        heldKeycodes_.insert(keycode);
            }
        }
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            heldBefore_.clear();
            pressedHere_.clear();
            // On X the key events themselves tell (below). SDL's state is read late: by the
            // time this event is handled it may count keys pressed after the focus came.
            if (!x11_)
                for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
                    if (heldScancodes(scancode))
                        heldBefore_.insert(scancode);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Whatever is released from now on is released elsewhere.
            pressedHere_.clear();
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const int scancode = event.key.keysym.scancode;
        const std::optional<unsigned> keycode = std::exchange(nextKeycode_, std::nullopt);
        if (!keycode && afterFocusReport)
            afterFocusReport_ = true; // SDL's reports of the keys it found down come together
        bool admitted = false;
        if (keycode && down && !pressedHere_.contains(scancode) && !heldKeycodes_.contains(*keycode)) {
            // Pressed after the focus came, whatever SDL's state made of it (a modifier it
            // already reported held is reported again, as a repeat).
            heldBefore_.erase(scancode);
            pressedHere_.insert(scancode);
            admitted = true;
        } else {
            if (keycode && down && heldKeycodes_.contains(*keycode) && !pressedHere_.contains(scancode))
                heldBefore_.insert(scancode); // held since before the focus: its auto-repeat
            if (!keycode && down && afterFocusReport && !pressedHere_.contains(scancode))
                heldBefore_.insert(scancode); // SDL's report of a modifier held since before the focus
            if (keycode && !down)
                heldKeycodes_.erase(*keycode);
            admitted = admitsKey(scancode, down, event.key.repeat != 0);
        }
        dropsText_ = !admitted && down;
        return admitted;
    }
    case SDL_TEXTINPUT:
        return !dropsText;
    default:
        return true;
    }
}

bool SdlKeyPressFilter::admitsKey(int scancode, bool down, bool repeat) {
    if (!down) {
        heldBefore_.erase(scancode);
        return pressedHere_.erase(scancode) > 0;
    }
    if (heldBefore_.contains(scancode))
        return false;
    if (!repeat) {
        pressedHere_.insert(scancode);
        return true;
    }
    return pressedHere_.contains(scancode); // the repeats of a press made here
}

} // namespace backend
