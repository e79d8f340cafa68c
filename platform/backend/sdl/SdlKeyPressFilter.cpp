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
    switch (event.type) {
    case SDL_SYSWMEVENT:
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = event.syswm.msg->msg.x11.event;
            const bool isKey = x.type == KeyPress || x.type == KeyRelease;
            nextKeycode_ = isKey ? std::optional<unsigned>(x.xkey.keycode) : std::nullopt;
            if (x.type == FocusIn)
                heldKeycodes_ = heldKeycodes(x.xfocus.display);
        }
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            // SDL reports the modifiers held as pressed once it has the focus.
            heldBefore_.clear();
            pressedHere_.clear();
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
        if (const std::optional<unsigned> keycode = std::exchange(nextKeycode_, std::nullopt)) {
            // A key the server had down when the focus came: its presses are its auto-repeat.
            if (down && heldKeycodes_.contains(*keycode) && !pressedHere_.contains(scancode))
                heldBefore_.insert(scancode);
            if (!down)
                heldKeycodes_.erase(*keycode);
        }
        const bool admitted = admitsKey(scancode, down, event.key.repeat != 0);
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
