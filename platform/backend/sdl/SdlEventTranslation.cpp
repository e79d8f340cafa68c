/*
 * Converts each SDL event into the backend's Event, or nullopt when the window layer has no use
 * for it. translateEvent dispatches on the SDL event type, either filling the event itself or
 * handing it to a helper for window, text-editing, drop, display or window-system events. Each
 * result starts from baseEvent, which sets the type, the window, the time in seconds and the
 * current modifier flags. Every pixel position or size is divided by scale to give points. Pointer
 * moves and presses are finished by the shared SdlPointerMotion, and X11 client messages are
 * matched to SDL windows through the x11Windows map, which must hold a window for its drag
 * messages to be reported.
 */
#include "platform/backend/sdl/SdlEventTranslation.h"

#include "platform/backend/sdl/SdlKeyboardMap.h"
#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/backend/sdl/SdlPointerMotion.h"
#include "platform/backend/sdl/SdlPressureEvents.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace backend {

// A function-local static, built on first call, so the map exists before any caller touches it;
// keys are X11 window ids, values the SDL window ids reported in events.
std::map<unsigned long, uint32_t>& x11Windows() {
    static std::map<unsigned long, uint32_t> windows;
    return windows;
}

namespace {

// Side buttons and any other button number all become PointerButton::other.
PointerButton pointerButton(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return PointerButton::left;
    case SDL_BUTTON_RIGHT:
        return PointerButton::right;
    case SDL_BUTTON_MIDDLE:
        return PointerButton::middle;
    default:
        return PointerButton::other;
    }
}

// Reduces a held-button mask to one button, checking left, then right, then middle; e.g. left and
// right both held gives left. Any other set bit gives other, and an empty mask gives none.
PointerButton heldButton(uint32_t state) {
    if (state & SDL_BUTTON_LMASK)
        return PointerButton::left;
    if (state & SDL_BUTTON_RMASK)
        return PointerButton::right;
    if (state & SDL_BUTTON_MMASK)
        return PointerButton::middle;
    return state ? PointerButton::other : PointerButton::none;
}

// SDL timestamps are milliseconds, so 1500 becomes 1.5 seconds. Modifiers come from SDL's current
// state rather than from the event; key events overwrite them with their own.
Event baseEvent(EventType type, uint32_t windowID, uint32_t timestamp) {
    Event e;
    e.type = type;
    e.windowID = windowID;
    e.timestamp = timestamp / 1000.0;
    e.modifierFlags = macModifierFlags(SDL_GetModState());
    return e;
}

// For size and move events data1 and data2 are pixels, e.g. 1600 by 1200 at scale 2 gives a size
// of 800 by 600 points. Window event kinds not listed give nullopt.
std::optional<Event> translateWindowEvent(const SDL_WindowEvent& w, double scale) {
    auto make = [&](EventType type) { return baseEvent(type, w.windowID, w.timestamp); };
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return make(EventType::windowClose);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return make(EventType::windowFocusGained);
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return make(EventType::windowFocusLost);
    case SDL_WINDOWEVENT_EXPOSED:
        return make(EventType::windowExposed);
    case SDL_WINDOWEVENT_MINIMIZED:
        return make(EventType::windowMinimized);
    case SDL_WINDOWEVENT_RESTORED:
        return make(EventType::windowRestored);
    case SDL_WINDOWEVENT_ENTER:
        return make(EventType::pointerEntered);
    case SDL_WINDOWEVENT_LEAVE:
        return make(EventType::pointerExited);
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        Event e = make(EventType::windowResized);
        e.size = {w.data1 / scale, w.data2 / scale};
        return e;
    }
    case SDL_WINDOWEVENT_MOVED: {
        Event e = make(EventType::windowMoved);
        e.position = {w.data1 / scale, w.data2 / scale};
        return e;
    }
    default:
        return std::nullopt;
    }
}

/// The byte offset of UTF-8 character number `characters` in `text` (its end when shorter).
std::size_t byteOffsetOfCharacter(const std::string& text, std::size_t characters) {
    // Each step moves past one lead byte, then past the continuation bytes (top bits 10) that
    // follow it. E.g. "añb" with characters 2: 'a' takes offset to 1, then ñ's lead byte to 2 and
    // its continuation byte to 3, so it returns 3. Asking for more characters than the text has
    // stops at text.size().
    std::size_t offset = 0;
    for (; offset < text.size() && characters > 0; --characters) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
            ++offset;
    }
    return offset;
}

Event translateTextEditing(const SDL_TextEditingEvent& edit) {
    Event e = baseEvent(EventType::textEditing, edit.windowID, edit.timestamp);
    // strnlen bounds the read to the fixed array, so text that fills the buffer without a
    // terminator is still taken whole.
    e.characters = std::string(edit.text, strnlen(edit.text, sizeof edit.text));
    // SDL counts the input method's caret and selection in characters.
    const std::size_t start =
        byteOffsetOfCharacter(e.characters, static_cast<std::size_t>(std::max(0, edit.start)));
    // Negative start or length count as 0. End is measured from the same start, so
    // compositionLength is in bytes; e.g. "añb" with start 1 and length 1 gives bytes 1 to 3, a
    // length of 2.
    const std::size_t end = byteOffsetOfCharacter(
        e.characters, static_cast<std::size_t>(std::max(0, edit.start) + std::max(0, edit.length)));
    e.compositionStart = start;
    e.compositionLength = end - start;
    return e;
}

std::optional<Event> translateDropEvent(const SDL_DropEvent& d, double scale) {
    // Any drop type other than begin, file or text is taken as dropComplete.
    const EventType type = d.type == SDL_DROPBEGIN  ? EventType::dropBegin
                           : d.type == SDL_DROPFILE ? EventType::dropFile
                           : d.type == SDL_DROPTEXT ? EventType::dropText
                                                    : EventType::dropComplete;
    Event e = baseEvent(type, d.windowID, d.timestamp);
    // SDL puts both a file's path and a dropped text in the same file field; which member gets it
    // depends on the type.
    if (d.file && type == EventType::dropFile)
        e.path = d.file;
    if (d.file && type == EventType::dropText)
        e.characters = d.file;
    // SDL's drop events have no position: take the pointer's, relative to the window.
    if (SDL_Window* window = d.windowID ? SDL_GetWindowFromID(d.windowID) : nullptr) {
        int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(window, &windowX, &windowY);
        // E.g. pointer at 500,300 on the screen, window at 100,100 and scale 2 gives a location of
        // 200,100 points. With no window id or no window for it, location stays at its default.
        e.location = {(globalX - windowX) / scale, (globalY - windowY) / scale};
    }
    return e;
}

// MARK: Drags from other applications and screens

/// The XDND messages a drag sends to the window under the pointer.
struct XdndAtoms {
    Atom enter, position, leave, typeList;
    // XInternAtom with False creates an atom that does not exist yet, so each of the four always
    // gets a value.
    explicit XdndAtoms(Display* display)
        : enter(XInternAtom(display, "XdndEnter", False)),
          position(XInternAtom(display, "XdndPosition", False)),
          leave(XInternAtom(display, "XdndLeave", False)),
          typeList(XInternAtom(display, "XdndTypeList", False)) {}
};

// Built from the first display passed in; later calls get the same atoms whatever display they
// pass.
const XdndAtoms& xdndAtoms(Display* display) {
    static const XdndAtoms atoms(display); // SDL keeps one connection for the process
    return atoms;
}

/// The types a drag offers: the three in the message, or its source's full list.
std::vector<Atom> offeredTypes(Display* display, const XClientMessageEvent& enter) {
    std::vector<Atom> types;
    // Bit 0 of data.l[1] set means the source offers more than three types, listed in the
    // XdndTypeList property of the source window in data.l[0]; otherwise data.l[2] to data.l[4]
    // hold up to three, with zeros skipped.
    if (!(enter.data.l[1] & 1)) {
        for (int i = 2; i <= 4; ++i)
            if (enter.data.l[i])
                types.push_back(static_cast<Atom>(enter.data.l[i]));
        return types;
    }
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 items and accepts only format 32, which Xlib returns as one long per item,
    // so the buffer can be read as Atom values; on failure the list stays empty.
    if (XGetWindowProperty(display, static_cast<::Window>(enter.data.l[0]), xdndAtoms(display).typeList, 0,
                           1024, False, XA_ATOM, &actualType, &format, &count, &remaining,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        types.assign(atoms, atoms + count);
    }
    // The buffer is freed whenever Xlib returned one, even when its format was refused.
    if (data)
        XFree(data);
    return types;
}

/// What SDL will drop for `enter`: it takes the first of the offered types that is a URI list
/// (files) or plain text.
void readOffer(Display* display, const XClientMessageEvent& enter, Event& e) {
    // The first matching type in the order offered wins; if none matches, both flags keep the
    // values the event already had.
    for (Atom type : offeredTypes(display, enter)) {
        // XGetAtomName may return null; the name is copied into a string before it is freed.
        char* name = XGetAtomName(display, type);
        const std::string text = name ? name : "";
        if (name)
            XFree(name);
        if (text == "text/uri-list" || text == "text/plain") {
            e.dragOffersFiles = text == "text/uri-list";
            e.dragOffersText = !e.dragOffersFiles;
            return;
        }
    }
}

/// Enter, position and leave messages of a drag over one of our windows. SDL answers them
/// itself (and turns the drop into drop events) but reports no positions, so they are read here.
std::optional<Event> translateWindowSystemMessage(const SDL_SysWMmsg& msg, double scale) {
    if (msg.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // Every X11 message reaches SdlPointerMotion, including those this function then ignores.
    SdlPointerMotion::shared().noteWindowSystemEvent(msg.msg.x11.event);
    if (msg.msg.x11.event.type == MotionNotify) {
        const XMotionEvent& motion = msg.msg.x11.event.xmotion;
        // MotionNotify carries root-window coordinates, so the event has no window (id 0) and only
        // a screen location; SDL_GetTicks gives its time in SDL's milliseconds.
        Event e = baseEvent(EventType::pointerMovedOnScreen, 0, SDL_GetTicks());
        e.screenLocation = ui::Point{motion.x_root / scale, motion.y_root / scale};
        return e;
    }
    if (msg.msg.x11.event.type != ClientMessage)
        return std::nullopt;
    const XClientMessageEvent& m = msg.msg.x11.event.xclient;
    // Client messages for windows missing from the map produce nothing.
    const auto window = x11Windows().find(m.window);
    if (window == x11Windows().end())
        return std::nullopt;
    const XdndAtoms& atoms = xdndAtoms(m.display);
    // Starts as dropMoved; enter and leave change the type, and any other client message type
    // returns nullopt.
    Event e = baseEvent(EventType::dropMoved, window->second, SDL_GetTicks());
    if (m.message_type == atoms.enter) {
        e.type = EventType::dropEntered;
        readOffer(m.display, m, e);
    } else if (m.message_type == atoms.position) {
        // The pointer on the root window, as the source sends it.
        const int rootX = static_cast<int>((m.data.l[2] >> 16) & 0xffff),
                  rootY = static_cast<int>(m.data.l[2] & 0xffff);
        // E.g. data.l[2] of 0x00C80064 gives root 200,100, which XTranslateCoordinates turns into
        // the target window's own coordinates before scaling.
        int x = 0, y = 0;
        ::Window child = None;
        XTranslateCoordinates(m.display, DefaultRootWindow(m.display), m.window, rootX, rootY, &x, &y,
                              &child);
        e.location = {x / scale, y / scale};
    } else if (m.message_type == atoms.leave) {
        e.type = EventType::dropExited;
    } else {
        return std::nullopt;
    }
    return e;
}

std::optional<Event> translateDisplayEvent(const SDL_DisplayEvent& d) {
    // Connect, disconnect and orientation all become one displaysChanged event with no window;
    // other display events are dropped.
    switch (d.event) {
    case SDL_DISPLAYEVENT_CONNECTED:
    case SDL_DISPLAYEVENT_DISCONNECTED:
    case SDL_DISPLAYEVENT_ORIENTATION:
        return baseEvent(EventType::displaysChanged, 0, d.timestamp);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Event> translateEvent(const SDL_Event& event, double scale) {
    // A zero, negative or NaN scale (NaN fails the comparison too) becomes 1, so later divisions
    // never flip or blow up coordinates.
    if (!(scale > 0))
        scale = 1;
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        const auto& m = event.motion;
        // Mouse events SDL synthesizes from touches are dropped, as are their presses and wheel
        // events below.
        if (m.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        Event e = baseEvent(EventType::pointerMoved, m.windowID, m.timestamp);
        e.location = {m.x / scale, m.y / scale};
        e.button = heldButton(m.state);
        // SdlPointerMotion gets the relative motion still in pixels, together with the scale.
        SdlPointerMotion::shared().completeMove(e, {double(m.xrel), double(m.yrel)}, scale);
        return e;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto& b = event.button;
        if (b.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        Event e = baseEvent(event.type == SDL_MOUSEBUTTONDOWN ? EventType::pointerDown : EventType::pointerUp,
                            b.windowID, b.timestamp);
        e.location = {b.x / scale, b.y / scale};
        e.button = pointerButton(b.button);
        // A click count of 0 from SDL is raised to 1.
        e.clickCount = std::max<int>(1, b.clicks);
        SdlPointerMotion::shared().completePress(e, scale);
        return e;
    }
    case SDL_MOUSEWHEEL: {
        const auto& w = event.wheel;
        if (w.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        Event e = baseEvent(EventType::wheel, w.windowID, w.timestamp);
        // A flipped wheel negates both axes, so deltas always follow the normal direction.
        const double flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // SDL's x grows to the right; the platform's horizontal delta grows toward the leading edge.
        e.deltaX = -w.preciseX * flip;
        e.deltaY = w.preciseY * flip;
        // A mouse wheel turned with Shift held scrolls sideways, as on the platform.
        const bool shifted =
            SdlPointerMotion::shared().shiftHeld().value_or((e.modifierFlags & ModifierFlags::shift) != 0);
        e.modifierFlags =
            shifted ? e.modifierFlags | ModifierFlags::shift : e.modifierFlags & ~ModifierFlags::shift;
        // E.g. Shift with deltaX 0 and deltaY 3 becomes deltaX 3 and deltaY 0; a scroll that
        // already has a horizontal part is left as it is.
        if (shifted && e.deltaX == 0)
            std::swap(e.deltaX, e.deltaY);
        e.location = {w.mouseX / scale, w.mouseY / scale};
        return e;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const auto& k = event.key;
        Event e = baseEvent(event.type == SDL_KEYDOWN ? EventType::keyDown : EventType::keyUp, k.windowID,
                            k.timestamp);
        // Scancodes with no platform key code get unknownKeyCode.
        e.keyCode = macKeyCode(k.keysym.scancode).value_or(unknownKeyCode);
        e.sdlKeycode = k.keysym.sym;
        e.isRepeat = k.repeat != 0;
        e.modifierFlags = macModifierFlags(k.keysym.mod);
        // Relies on SDL's keypad scancodes running contiguously from KP_DIVIDE to KP_PERIOD.
        if (k.keysym.scancode >= SDL_SCANCODE_KP_DIVIDE && k.keysym.scancode <= SDL_SCANCODE_KP_PERIOD)
            e.modifierFlags |= ModifierFlags::numericPad;
        // Characters come from the keycode alone and ignore modifiers; typed text arrives
        // separately as textInput.
        e.characters = keyCharacters(k.keysym.sym);
        return e;
    }
    case SDL_TEXTINPUT: {
        Event e = baseEvent(EventType::textInput, event.text.windowID, event.text.timestamp);
        e.characters = std::string(event.text.text, strnlen(event.text.text, sizeof event.text.text));
        return e;
    }
    case SDL_TEXTEDITING:
        return translateTextEditing(event.edit);
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        return translateDropEvent(event.drop, scale);
    case SDL_SYSWMEVENT:
        if (!event.syswm.msg)
            return std::nullopt;
        // Pressure translation is tried first; a message it turns into an event never reaches
        // translateWindowSystemMessage, nor that function's SdlPointerMotion call.
        if (auto pressure = translatePressureMessage(*event.syswm.msg, scale))
            return pressure;
        return translateWindowSystemMessage(*event.syswm.msg, scale);
    case SDL_DISPLAYEVENT:
        return translateDisplayEvent(event.display);
    case SDL_WINDOWEVENT:
        return translateWindowEvent(event.window, scale);
    case SDL_QUIT:
        // Quit belongs to no window, so its window id is 0.
        return baseEvent(EventType::quit, 0, event.quit.timestamp);
    default:
        return std::nullopt;
    }
}

} // namespace backend
