#include "platform/backend/sdl/SdlBackend.h"

#include "platform/appkit/application/ServiceProcess.h"
#include "platform/backend/render/Screenshot.h"
#include "platform/backend/sdl/CacheFolder.h"
#include "platform/backend/sdl/FirstFrameReport.h"
#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/backend/x11/X11SharedImage.h"
#include "platform/backend/x11/X11Transparency.h"
#include "platform/dispatch/RunLoop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <limits>
#include <locale.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace backend {
namespace {

// Virtual key codes of the platform, by key position on an ANSI keyboard.
constexpr std::pair<SDL_Scancode, uint16_t> keyCodeTable[]{
    {SDL_SCANCODE_A, 0x00},
    {SDL_SCANCODE_S, 0x01},
    {SDL_SCANCODE_D, 0x02},
    {SDL_SCANCODE_F, 0x03},
    {SDL_SCANCODE_H, 0x04},
    {SDL_SCANCODE_G, 0x05},
    {SDL_SCANCODE_Z, 0x06},
    {SDL_SCANCODE_X, 0x07},
    {SDL_SCANCODE_C, 0x08},
    {SDL_SCANCODE_V, 0x09},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x0A},
    {SDL_SCANCODE_B, 0x0B},
    {SDL_SCANCODE_Q, 0x0C},
    {SDL_SCANCODE_W, 0x0D},
    {SDL_SCANCODE_E, 0x0E},
    {SDL_SCANCODE_R, 0x0F},
    {SDL_SCANCODE_Y, 0x10},
    {SDL_SCANCODE_T, 0x11},
    {SDL_SCANCODE_1, 0x12},
    {SDL_SCANCODE_2, 0x13},
    {SDL_SCANCODE_3, 0x14},
    {SDL_SCANCODE_4, 0x15},
    {SDL_SCANCODE_6, 0x16},
    {SDL_SCANCODE_5, 0x17},
    {SDL_SCANCODE_EQUALS, 0x18},
    {SDL_SCANCODE_9, 0x19},
    {SDL_SCANCODE_7, 0x1A},
    {SDL_SCANCODE_MINUS, 0x1B},
    {SDL_SCANCODE_8, 0x1C},
    {SDL_SCANCODE_0, 0x1D},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1E},
    {SDL_SCANCODE_O, 0x1F},
    {SDL_SCANCODE_U, 0x20},
    {SDL_SCANCODE_LEFTBRACKET, 0x21},
    {SDL_SCANCODE_I, 0x22},
    {SDL_SCANCODE_P, 0x23},
    {SDL_SCANCODE_RETURN, 0x24},
    {SDL_SCANCODE_L, 0x25},
    {SDL_SCANCODE_J, 0x26},
    {SDL_SCANCODE_APOSTROPHE, 0x27},
    {SDL_SCANCODE_K, 0x28},
    {SDL_SCANCODE_SEMICOLON, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2A},
    {SDL_SCANCODE_NONUSHASH, 0x2A},
    {SDL_SCANCODE_COMMA, 0x2B},
    {SDL_SCANCODE_SLASH, 0x2C},
    {SDL_SCANCODE_N, 0x2D},
    {SDL_SCANCODE_M, 0x2E},
    {SDL_SCANCODE_PERIOD, 0x2F},
    {SDL_SCANCODE_TAB, 0x30},
    {SDL_SCANCODE_SPACE, 0x31},
    {SDL_SCANCODE_GRAVE, 0x32},
    {SDL_SCANCODE_BACKSPACE, 0x33},
    {SDL_SCANCODE_ESCAPE, 0x35},
    {SDL_SCANCODE_RCTRL, 0x36},
    {SDL_SCANCODE_LCTRL, 0x37},
    {SDL_SCANCODE_LSHIFT, 0x38},
    {SDL_SCANCODE_CAPSLOCK, 0x39},
    {SDL_SCANCODE_LALT, 0x3A},
    {SDL_SCANCODE_LGUI, 0x3B},
    {SDL_SCANCODE_RSHIFT, 0x3C},
    {SDL_SCANCODE_RALT, 0x3D},
    {SDL_SCANCODE_RGUI, 0x3E},
    {SDL_SCANCODE_F17, 0x40},
    {SDL_SCANCODE_KP_PERIOD, 0x41},
    {SDL_SCANCODE_KP_MULTIPLY, 0x43},
    {SDL_SCANCODE_KP_PLUS, 0x45},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x47},
    {SDL_SCANCODE_VOLUMEUP, 0x48},
    {SDL_SCANCODE_VOLUMEDOWN, 0x49},
    {SDL_SCANCODE_MUTE, 0x4A},
    {SDL_SCANCODE_KP_DIVIDE, 0x4B},
    {SDL_SCANCODE_KP_ENTER, 0x4C},
    {SDL_SCANCODE_KP_MINUS, 0x4E},
    {SDL_SCANCODE_F18, 0x4F},
    {SDL_SCANCODE_F19, 0x50},
    {SDL_SCANCODE_KP_EQUALS, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_1, 0x53},
    {SDL_SCANCODE_KP_2, 0x54},
    {SDL_SCANCODE_KP_3, 0x55},
    {SDL_SCANCODE_KP_4, 0x56},
    {SDL_SCANCODE_KP_5, 0x57},
    {SDL_SCANCODE_KP_6, 0x58},
    {SDL_SCANCODE_KP_7, 0x59},
    {SDL_SCANCODE_F20, 0x5A},
    {SDL_SCANCODE_KP_8, 0x5B},
    {SDL_SCANCODE_KP_9, 0x5C},
    {SDL_SCANCODE_F5, 0x60},
    {SDL_SCANCODE_F6, 0x61},
    {SDL_SCANCODE_F7, 0x62},
    {SDL_SCANCODE_F3, 0x63},
    {SDL_SCANCODE_F8, 0x64},
    {SDL_SCANCODE_F9, 0x65},
    {SDL_SCANCODE_F11, 0x67},
    {SDL_SCANCODE_F13, 0x69},
    {SDL_SCANCODE_F16, 0x6A},
    {SDL_SCANCODE_F14, 0x6B},
    {SDL_SCANCODE_F10, 0x6D},
    {SDL_SCANCODE_APPLICATION, 0x6E},
    {SDL_SCANCODE_F12, 0x6F},
    {SDL_SCANCODE_F15, 0x71},
    {SDL_SCANCODE_HELP, 0x72},
    {SDL_SCANCODE_INSERT, 0x72},
    {SDL_SCANCODE_HOME, 0x73},
    {SDL_SCANCODE_PAGEUP, 0x74},
    {SDL_SCANCODE_DELETE, 0x75},
    {SDL_SCANCODE_F4, 0x76},
    {SDL_SCANCODE_END, 0x77},
    {SDL_SCANCODE_F2, 0x78},
    {SDL_SCANCODE_PAGEDOWN, 0x79},
    {SDL_SCANCODE_F1, 0x7A},
    {SDL_SCANCODE_LEFT, 0x7B},
    {SDL_SCANCODE_RIGHT, 0x7C},
    {SDL_SCANCODE_DOWN, 0x7D},
    {SDL_SCANCODE_UP, 0x7E},
};

// The platform's characters for keys that type none (private-use function-key characters).
constexpr std::pair<SDL_Keycode, char32_t> functionKeyCharacters[]{
    {SDLK_UP, 0xF700},     {SDLK_DOWN, 0xF701},     {SDLK_LEFT, 0xF702},        {SDLK_RIGHT, 0xF703},
    {SDLK_F1, 0xF704},     {SDLK_F2, 0xF705},       {SDLK_F3, 0xF706},          {SDLK_F4, 0xF707},
    {SDLK_F5, 0xF708},     {SDLK_F6, 0xF709},       {SDLK_F7, 0xF70A},          {SDLK_F8, 0xF70B},
    {SDLK_F9, 0xF70C},     {SDLK_F10, 0xF70D},      {SDLK_F11, 0xF70E},         {SDLK_F12, 0xF70F},
    {SDLK_F13, 0xF710},    {SDLK_F14, 0xF711},      {SDLK_F15, 0xF712},         {SDLK_F16, 0xF713},
    {SDLK_F17, 0xF714},    {SDLK_F18, 0xF715},      {SDLK_F19, 0xF716},         {SDLK_F20, 0xF717},
    {SDLK_INSERT, 0xF727}, {SDLK_DELETE, 0xF728},   {SDLK_HOME, 0xF729},        {SDLK_END, 0xF72B},
    {SDLK_PAGEUP, 0xF72C}, {SDLK_PAGEDOWN, 0xF72D}, {SDLK_PRINTSCREEN, 0xF72E}, {SDLK_SCROLLLOCK, 0xF72F},
    {SDLK_PAUSE, 0xF730},  {SDLK_MENU, 0xF735},     {SDLK_HELP, 0xF746},        {SDLK_RETURN, U'\r'},
    {SDLK_KP_ENTER, 0x03}, {SDLK_TAB, U'\t'},       {SDLK_ESCAPE, 0x1B},        {SDLK_BACKSPACE, 0x7F},
};

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::atomic<bool> videoStarted{false};
// Set when the thread that starts the video has done so, or failed to.
std::atomic<bool> videoStartEnded{false};
std::atomic<uint32_t> wakeEventType{0};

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

PointerButton heldButton(uint32_t state) {
    if (state & SDL_BUTTON_LMASK)
        return PointerButton::left;
    if (state & SDL_BUTTON_RMASK)
        return PointerButton::right;
    if (state & SDL_BUTTON_MMASK)
        return PointerButton::middle;
    return state ? PointerButton::other : PointerButton::none;
}

Event baseEvent(EventType type, uint32_t windowID, uint32_t timestamp) {
    Event e;
    e.type = type;
    e.windowID = windowID;
    e.timestamp = timestamp / 1000.0;
    e.modifierFlags = macModifierFlags(SDL_GetModState());
    return e;
}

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
    e.characters = std::string(edit.text, strnlen(edit.text, sizeof edit.text));
    // SDL counts the input method's caret and selection in characters.
    const std::size_t start =
        byteOffsetOfCharacter(e.characters, static_cast<std::size_t>(std::max(0, edit.start)));
    const std::size_t end = byteOffsetOfCharacter(
        e.characters, static_cast<std::size_t>(std::max(0, edit.start) + std::max(0, edit.length)));
    e.compositionStart = start;
    e.compositionLength = end - start;
    return e;
}

std::optional<Event> translateDropEvent(const SDL_DropEvent& d, double scale) {
    const EventType type = d.type == SDL_DROPBEGIN  ? EventType::dropBegin
                           : d.type == SDL_DROPFILE ? EventType::dropFile
                           : d.type == SDL_DROPTEXT ? EventType::dropText
                                                    : EventType::dropComplete;
    Event e = baseEvent(type, d.windowID, d.timestamp);
    if (d.file && type == EventType::dropFile)
        e.path = d.file;
    if (d.file && type == EventType::dropText)
        e.characters = d.file;
    // SDL's drop events have no position: take the pointer's, relative to the window.
    if (SDL_Window* window = d.windowID ? SDL_GetWindowFromID(d.windowID) : nullptr) {
        int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(window, &windowX, &windowY);
        e.location = {(globalX - windowX) / scale, (globalY - windowY) / scale};
    }
    return e;
}

// MARK: Drags from other applications and screens

/// The SDL window id of each of our X11 windows, for the window system's messages about them.
std::map<unsigned long, uint32_t>& x11Windows() {
    static std::map<unsigned long, uint32_t> windows;
    return windows;
}

/// The XDND messages a drag sends to the window under the pointer.
struct XdndAtoms {
    Atom enter, position, leave, typeList;
    explicit XdndAtoms(Display* display)
        : enter(XInternAtom(display, "XdndEnter", False)),
          position(XInternAtom(display, "XdndPosition", False)),
          leave(XInternAtom(display, "XdndLeave", False)),
          typeList(XInternAtom(display, "XdndTypeList", False)) {}
};

const XdndAtoms& xdndAtoms(Display* display) {
    static const XdndAtoms atoms(display); // SDL keeps one connection for the process
    return atoms;
}

/// The types a drag offers: the three in the message, or its source's full list.
std::vector<Atom> offeredTypes(Display* display, const XClientMessageEvent& enter) {
    std::vector<Atom> types;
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
    if (XGetWindowProperty(display, static_cast<::Window>(enter.data.l[0]), xdndAtoms(display).typeList, 0,
                           1024, False, XA_ATOM, &actualType, &format, &count, &remaining,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        types.assign(atoms, atoms + count);
    }
    if (data)
        XFree(data);
    return types;
}

/// What SDL will drop for `enter`: it takes the first of the offered types that is a URI list
/// (files) or plain text.
void readOffer(Display* display, const XClientMessageEvent& enter, Event& e) {
    for (Atom type : offeredTypes(display, enter)) {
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
    if (msg.subsystem != SDL_SYSWM_X11 || msg.msg.x11.event.type != ClientMessage)
        return std::nullopt;
    const XClientMessageEvent& m = msg.msg.x11.event.xclient;
    const auto window = x11Windows().find(m.window);
    if (window == x11Windows().end())
        return std::nullopt;
    const XdndAtoms& atoms = xdndAtoms(m.display);
    Event e = baseEvent(EventType::dropMoved, window->second, SDL_GetTicks());
    if (m.message_type == atoms.enter) {
        e.type = EventType::dropEntered;
        readOffer(m.display, m, e);
    } else if (m.message_type == atoms.position) {
        // The pointer on the root window, as the source sends it.
        const int rootX = static_cast<int>((m.data.l[2] >> 16) & 0xffff),
                  rootY = static_cast<int>(m.data.l[2] & 0xffff);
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
    switch (d.event) {
    case SDL_DISPLAYEVENT_CONNECTED:
    case SDL_DISPLAYEVENT_DISCONNECTED:
    case SDL_DISPLAYEVENT_ORIENTATION:
        return baseEvent(EventType::displaysChanged, 0, d.timestamp);
    default:
        return std::nullopt;
    }
}

int pixels(double points, double scale) {
    return static_cast<int>(std::lround(points * scale));
}

} // namespace

// MARK: - Key mapping

std::optional<uint16_t> macKeyCode(int sdlScancode) {
    for (const auto& [scancode, code] : keyCodeTable)
        if (scancode == sdlScancode)
            return code;
    return std::nullopt;
}

uint64_t macModifierFlags(unsigned sdlKeymod) {
    uint64_t flags = 0;
    if (sdlKeymod & KMOD_SHIFT)
        flags |= ModifierFlags::shift;
    if (sdlKeymod & KMOD_CTRL)
        flags |= ModifierFlags::command;
    if (sdlKeymod & KMOD_ALT)
        flags |= ModifierFlags::option;
    if (sdlKeymod & KMOD_GUI)
        flags |= ModifierFlags::control;
    if (sdlKeymod & KMOD_CAPS)
        flags |= ModifierFlags::capsLock;
    return flags;
}

std::string keyCharacters(int32_t sdlKeycode) {
    for (const auto& [keycode, character] : functionKeyCharacters)
        if (keycode == sdlKeycode)
            return utf8(character);
    // Other keycodes below SDLK_SCANCODE_MASK are the Unicode character the key types.
    if (sdlKeycode >= 0x20 && sdlKeycode != 0x7F && sdlKeycode < 0x110000 &&
        !(sdlKeycode & SDLK_SCANCODE_MASK))
        return utf8(static_cast<char32_t>(sdlKeycode));
    return {};
}

std::optional<Event> translateEvent(const SDL_Event& event, double scale) {
    if (!(scale > 0))
        scale = 1;
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        const auto& m = event.motion;
        if (m.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        Event e = baseEvent(EventType::pointerMoved, m.windowID, m.timestamp);
        e.location = {m.x / scale, m.y / scale};
        e.button = heldButton(m.state);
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
        e.clickCount = std::max<int>(1, b.clicks);
        return e;
    }
    case SDL_MOUSEWHEEL: {
        const auto& w = event.wheel;
        if (w.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        Event e = baseEvent(EventType::wheel, w.windowID, w.timestamp);
        const double flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // SDL's x grows to the right; the platform's horizontal delta grows toward the leading edge.
        e.deltaX = -w.preciseX * flip;
        e.deltaY = w.preciseY * flip;
        e.location = {w.mouseX / scale, w.mouseY / scale};
        return e;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const auto& k = event.key;
        Event e = baseEvent(event.type == SDL_KEYDOWN ? EventType::keyDown : EventType::keyUp, k.windowID,
                            k.timestamp);
        e.keyCode = macKeyCode(k.keysym.scancode).value_or(unknownKeyCode);
        e.sdlKeycode = k.keysym.sym;
        e.isRepeat = k.repeat != 0;
        e.modifierFlags = macModifierFlags(k.keysym.mod);
        if (k.keysym.scancode >= SDL_SCANCODE_KP_DIVIDE && k.keysym.scancode <= SDL_SCANCODE_KP_PERIOD)
            e.modifierFlags |= ModifierFlags::numericPad;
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
        return event.syswm.msg ? translateWindowSystemMessage(*event.syswm.msg, scale) : std::nullopt;
    case SDL_DISPLAYEVENT:
        return translateDisplayEvent(event.display);
    case SDL_WINDOWEVENT:
        return translateWindowEvent(event.window, scale);
    case SDL_QUIT:
        return baseEvent(EventType::quit, 0, event.quit.timestamp);
    default:
        return std::nullopt;
    }
}

// MARK: - Displays and the event loop

bool isDisplayDriver(const char* driverName) {
    if (!driverName)
        return false;
    const std::string name = driverName;
    return name != "offscreen" && name != "dummy";
}

/// The display's scale, read from the environment and the X resources.
double readDisplayScale();

namespace {

/// Lets the X11 messages of drags from other applications through as window-system events,
/// for the positions SDL does not report.
void watchDragPositions() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

/// Starts SDL's video once, on whichever thread asks first; the others wait for it.
bool startVideo() {
    static const bool available = [] {
        if (!sdl::load())
            return false;
        // Keep the default signal behaviour: a terminated app ends instead of queueing a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // The window surface is the X server's shared memory, never a GL texture: we rasterise
        // with Cairo anyway, and loading GL would start a pool of driver threads in every process.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // Without a display SDL falls back to drivers that draw into memory; windows there
        // are seen by nobody, so they count as no display at all.
        if (!isDisplayDriver(SDL_GetCurrentVideoDriver())) {
            SDL_SetError("no display (only SDL's \"%s\" video driver)", SDL_GetCurrentVideoDriver());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        wakeEventType = SDL_RegisterEvents(1);
        watchDragPositions();
        videoStarted = true;
        return true;
    }();
    return available;
}

std::mutex videoStartMutex;
std::thread videoStart;
// The scale the video thread reads first, when it runs; set before it starts.
std::optional<std::shared_future<double>> scaleBeingRead;
std::optional<std::thread::id> heldLocaleThread;

/// Joins the thread that starts SDL's video, if one runs, and gives the thread that started it
/// the process's locale back.
void finishVideoStart() {
    std::lock_guard lock(videoStartMutex);
    if (videoStart.joinable())
        videoStart.join();
    if (heldLocaleThread == std::this_thread::get_id()) {
        uselocale(LC_GLOBAL_LOCALE);
        heldLocaleThread.reset();
    }
}

} // namespace

void disableUnreachableSessionBus() {
    // An empty address is no address: D-Bus then looks for a bus, and launches one, as without it.
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named)
        return;
    struct stat bus {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0)
        return;
    if (appkit::ServiceProcess::findOnPath("dbus-launch"))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

std::optional<std::string> composeCacheFolder(const std::string& cacheHome) {
    if (cacheHome.empty() || cacheHome.front() != '/')
        return std::nullopt;
    const std::string folder = cacheHome + "/tarnu/compose";
    if (!makePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

void cacheParsedComposeTable() {
    if (const char* named = std::getenv("XCOMPOSECACHE"); named && *named)
        return;
    if (geteuid() == 0)
        return;
    if (const auto folder = composeCacheFolder(userCacheHome().value_or("")))
        setenv("XCOMPOSECACHE", folder->c_str(), 1);
}

void startVideoInBackground() {
    std::lock_guard lock(videoStartMutex);
    if (videoStart.joinable() || videoStarted)
        return;
    // SDL's keyboard start sets the process's locale to the environment's and back around
    // opening the input method: meanwhile this thread formats and reads numbers in a copy of the
    // locale it has now.
    static const locale_t kept = duplocale(LC_GLOBAL_LOCALE);
    if (kept) {
        uselocale(kept);
        heldLocaleThread = std::this_thread::get_id();
    }
    std::atexit([] { finishVideoStart(); });
    // The display's scale comes from the X resources, read over a connection of their own before
    // SDL connects, on the same thread: Xlib is never called from two threads at once. A thread
    // that asks for the scale meanwhile waits for it.
    std::promise<double> scale;
    scaleBeingRead = scale.get_future().share();
    videoStart = std::thread([scale = std::move(scale)]() mutable {
        scale.set_value(readDisplayScale());
        startVideo();
        videoStartEnded = true;
    });
}

bool videoStillStarting() {
    std::lock_guard lock(videoStartMutex);
    return videoStart.joinable() && !videoStartEnded;
}

bool videoAvailable() {
    finishVideoStart();
    return startVideo();
}

namespace {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<double> parseNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0' ? std::optional<double>(value) : std::nullopt;
}

/// The supported scale nearest to `factor`; none for a factor that is not a positive number.
std::optional<double> nearestSupportedScale(double factor) {
    if (!(factor > 0) || !std::isfinite(factor))
        return std::nullopt;
    return std::clamp(std::floor(factor + 0.5), 1.0, 4.0);
}

/// The RESOURCE_MANAGER property of the default display's root window (the X resources that
/// `xrdb` loaded), as the connection kept for questions about the screen got it when it opened.
std::optional<std::string> readXResources() {
    // Opened here, on the video thread, that connection is then ready for the first window's
    // questions (is a compositor running?), which no longer open one of their own.
    Display* display = screenQueryConnection();
    if (!display)
        return std::nullopt;
    if (const char* text = XResourceManagerString(display))
        return text;
    return std::nullopt;
}

} // namespace

std::optional<double> xftDpi(const std::string& resources) {
    std::size_t start = 0;
    while (start < resources.size()) {
        std::size_t end = resources.find('\n', start);
        if (end == std::string::npos)
            end = resources.size();
        std::string line = resources.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::erase_if(name, [](char c) { return c == ' ' || c == '\t'; });
        // "Xft.dpi" and the loosely bound "*dpi"/"Xft*dpi" forms all set it.
        if (name != "Xft.dpi" && name != "Xft*dpi" && name != "*dpi" && name != "*.dpi")
            continue;
        std::string value = line.substr(colon + 1);
        const std::size_t first = value.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        if (auto dpi = parseNumber(value.substr(first)); dpi && *dpi > 0)
            return dpi;
    }
    return std::nullopt;
}

double desktopScale(const ScaleSettings& settings) {
    if (settings.tarnuScale)
        if (auto value = parseNumber(*settings.tarnuScale); value && *value >= 1 && *value <= 4)
            return *value;
    if (settings.xResources)
        if (auto dpi = xftDpi(*settings.xResources))
            if (auto scale = nearestSupportedScale(*dpi / 96))
                return *scale;
    if (settings.gdkScale)
        if (auto value = parseNumber(*settings.gdkScale))
            if (auto scale = nearestSupportedScale(*value))
                return *scale;
    return 1;
}

double readDisplayScale() {
    ScaleSettings settings{environmentValue("TARNU_SCALE"), std::nullopt, environmentValue("GDK_SCALE")};
    if (!settings.tarnuScale)
        settings.xResources = readXResources();
    return desktopScale(settings);
}

double displayScale() {
    static const double scale = scaleBeingRead ? scaleBeingRead->get() : readDisplayScale();
    return scale;
}

std::vector<DisplayInfo> displays() {
    std::vector<DisplayInfo> result;
    if (!videoAvailable())
        return result;
    const double scale = displayScale();
    auto points = [&](const SDL_Rect& r) {
        return ui::Rect{r.x / scale, r.y / scale, r.w / scale, r.h / scale};
    };
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{}, usable{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0)
            usable = bounds;
        result.push_back({points(bounds), points(usable)});
    }
    return result;
}

std::vector<Event> pollEvents(dispatch::Duration maxWait) {
    std::vector<Event> events;
    if (!videoAvailable())
        return events;
    const double scale = displayScale();
    auto take = [&](const SDL_Event& e) {
        if (e.type == wakeEventType)
            return;
        if (auto translated = translateEvent(e, scale)) {
            NativeWindow::toContentCoordinates(*translated);
            events.push_back(std::move(*translated));
        }
        // The dropped path is SDL's to allocate and ours to free.
        if ((e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) && e.drop.file)
            SDL_free(e.drop.file);
    };
    const auto milliseconds =
        std::chrono::ceil<std::chrono::milliseconds>(std::max(maxWait, dispatch::Duration::zero()));
    const int timeout =
        static_cast<int>(std::min<int64_t>(milliseconds.count(), std::numeric_limits<int>::max()));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout)) {
        take(e);
        while (SDL_PollEvent(&e))
            take(e);
    }
    return events;
}

void wakeEventWait() {
    if (!videoStarted)
        return;
    SDL_Event wake{};
    wake.type = wakeEventType;
    SDL_PushEvent(&wake);
}

void installRunLoopIntegration(std::function<void(const Event&)> handler) {
    dispatch::RunLoop::main().setIdleHandler(
        [handler = std::move(handler)](dispatch::Duration maxWait) {
            for (const Event& e : pollEvents(maxWait))
                handler(e);
        },
        [] { wakeEventWait(); });
}

// MARK: - Windows

struct HitTestBridge {
    static SDL_HitTestResult hitTest(SDL_Window*, const SDL_Point* area, void* data) {
        const auto* window = static_cast<const NativeWindow*>(data);
        if (!window->hitTest_)
            return SDL_HITTEST_NORMAL;
        const ui::Point point{area->x / window->scale_ - window->margin_,
                              area->y / window->scale_ - window->margin_};
        return window->hitTest_(point) == HitTestResult::draggable ? SDL_HITTEST_DRAGGABLE
                                                                   : SDL_HITTEST_NORMAL;
    }
};

namespace {

/// The name under which each SDL window keeps its NativeWindow.
constexpr const char* nativeWindowKey = "backend.NativeWindow";

/// Makes the next window SDL creates use a visual with an alpha channel; false when the display
/// has none.
bool requestAlphaVisual() {
    const auto visual = alphaVisualID();
    return visual && SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(*visual).c_str());
}

} // namespace

std::unique_ptr<NativeWindow> NativeWindow::create(const WindowOptions& options) {
    if (!videoAvailable())
        return nullptr;
    static int created = 0;
    std::unique_ptr<NativeWindow> window(new NativeWindow);
    window->scale_ = displayScale();
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    if (options.alwaysOnTop)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.utility)
        flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    window->composited_ = compositorRunning();
    const bool askedForAlpha = options.transparent && window->composited_ && requestAlphaVisual();
    window->margin_ = askedForAlpha ? std::max(0.0, options.shadowMargin) : 0;
    const SDL_Rect r = window->nativeRect(options.frame);
    window->window_ = SDL_CreateWindow(options.title.c_str(), r.x, r.y, r.w, r.h, flags);
    if (askedForAlpha)
        SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
    if (!window->window_)
        return nullptr;
    SDL_SetWindowData(window->window_, nativeWindowKey, window.get());
    if (const auto xWindow = window->x11WindowID()) {
        const WindowVisual visual = windowVisual(window->x11Display(), *xWindow);
        window->visualDepth_ = visual.depth;
        window->visualID_ = visual.id;
        window->alphaChannel_ = visual.depth == 32;
    }
    if (!window->alphaChannel_ && window->margin_ > 0) {
        window->margin_ = 0; // no alpha channel after all: no room for a shadow either
        window->setFrame(options.frame);
    }
    window->markContentWithinMargin();
    window->id_ = SDL_GetWindowID(window->window_);
    window->serial_ = ++created;
    if (const auto x11 = window->x11WindowID())
        x11Windows()[static_cast<unsigned long>(*x11)] = window->id_;
    return window;
}

NativeWindow::~NativeWindow() {
    std::erase_if(x11Windows(), [&](const auto& entry) { return entry.second == id_; });
    sharedImage_.reset(); // its requests go before the window's destruction
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
}

SDL_Rect NativeWindow::nativeRect(const ui::Rect& content) const {
    const int margin = pixels(margin_, scale_);
    return {pixels(content.minX(), scale_) - margin, pixels(content.minY(), scale_) - margin,
            std::max(1, pixels(content.width(), scale_)) + 2 * margin,
            std::max(1, pixels(content.height(), scale_)) + 2 * margin};
}

void NativeWindow::markContentWithinMargin() {
    const auto xWindow = x11WindowID();
    if (margin_ <= 0 || !xWindow)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    setContentWithinMargin(x11Display(), *xWindow, pixels(margin_, scale_), width, height);
}

void NativeWindow::toContentCoordinates(Event& event) {
    SDL_Window* sdlWindow = event.windowID ? SDL_GetWindowFromID(event.windowID) : nullptr;
    const auto* window =
        sdlWindow ? static_cast<const NativeWindow*>(SDL_GetWindowData(sdlWindow, nativeWindowKey)) : nullptr;
    if (!window || window->margin_ <= 0)
        return;
    const double m = window->margin_;
    event.location = {event.location.x - m, event.location.y - m};
    if (event.type == EventType::windowMoved)
        event.position = {event.position.x + m, event.position.y + m};
    if (event.type == EventType::windowResized)
        event.size = {std::max(0.0, event.size.width - 2 * m), std::max(0.0, event.size.height - 2 * m)};
}

void NativeWindow::setFrame(const ui::Rect& frame) {
    const SDL_Rect r = nativeRect(frame);
    const int width = r.w, height = r.h;
    int currentWidth = 0, currentHeight = 0;
    SDL_GetWindowSize(window_, &currentWidth, &currentHeight);
    // A window manager keeps windows on screen one request at a time: a large window moved
    // before it shrinks (or a small one grown before it moves) would be pushed back in.
    const bool shrinking = width < currentWidth || height < currentHeight;
    if (shrinking)
        SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, r.x, r.y);
    if (!shrinking)
        SDL_SetWindowSize(window_, width, height);
    if (width != currentWidth || height != currentHeight)
        markContentWithinMargin();
}

ui::Rect NativeWindow::frame() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    const double m = margin_;
    return {x / scale_ + m, y / scale_ + m, std::max(0.0, w / scale_ - 2 * m),
            std::max(0.0, h / scale_ - 2 * m)};
}

void NativeWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void NativeWindow::setMinimumSize(ui::Size size) {
    const int margin = 2 * pixels(margin_, scale_);
    SDL_SetWindowMinimumSize(window_, std::max(1, pixels(size.width, scale_)) + margin,
                             std::max(1, pixels(size.height, scale_)) + margin);
}

void NativeWindow::setMaximumSize(ui::Size size) {
    constexpr int unlimited = 32767; // X11's largest window; SDL takes no "none"
    auto limit = [&](double points) {
        return std::isfinite(points) && points * scale_ < unlimited
                   ? std::max(1, pixels(points, scale_)) + 2 * pixels(margin_, scale_)
                   : unlimited;
    };
    SDL_SetWindowMaximumSize(window_, limit(size.width), limit(size.height));
}

void NativeWindow::minimize() {
    SDL_MinimizeWindow(window_);
}

void NativeWindow::restore() {
    SDL_RestoreWindow(window_);
}

bool NativeWindow::isMinimized() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED;
}

void NativeWindow::show() {
    SDL_ShowWindow(window_);
}
void NativeWindow::hide() {
    SDL_HideWindow(window_);
}
bool NativeWindow::isVisible() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN;
}

void NativeWindow::raise() {
    SDL_RaiseWindow(window_);
}

void NativeWindow::restack() {
    if (const auto xWindow = x11WindowID()) {
        XRaiseWindow(x11Display(), static_cast<::Window>(*xWindow));
        XFlush(x11Display());
    }
}

void NativeWindow::lower() {
    // SDL can raise a window but not lower one: ask the X server directly. A window manager that
    // reparented the window gets this as a stacking request for the window's frame.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XLowerWindow(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
}

void NativeWindow::setAlwaysOnTop(bool onTop) {
    SDL_SetWindowAlwaysOnTop(window_, onTop ? SDL_TRUE : SDL_FALSE);
}
void NativeWindow::setBorderless(bool borderless) {
    SDL_SetWindowBordered(window_, borderless ? SDL_FALSE : SDL_TRUE);
}
void NativeWindow::setResizable(bool resizable) {
    SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::setOpacity(double opacity) {
    SDL_SetWindowOpacity(window_,
                         static_cast<float>(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0));
}

void NativeWindow::setHitTest(std::function<HitTestResult(ui::Point)> hitTest) {
    hitTest_ = std::move(hitTest);
    SDL_SetWindowHitTest(window_, hitTest_ ? &HitTestBridge::hitTest : nullptr, this);
}

namespace {

/// A copy of `image` with `finish` drawn over the whole of it.
RasterImage finishedCopy(const RasterImage& image, const NativeWindow::Finish& finish) {
    RasterImage finished(image.width(), image.height());
    const PixelRect whole{0, 0, image.width(), image.height()};
    copyPixels(image, finished, whole);
    finish(finished, whole);
    return finished;
}

/// Writes `rects` (pixels) of `image` straight into the window's surface, finishes them there,
/// and sends them to the window system: the software renderer draws into that surface itself,
/// so nothing else shows there in between. Nothing when the window has no such surface of the
/// image's size and layout; otherwise whether the rectangles were shown.
std::optional<bool> writeIntoWindowSurface(SDL_Window* window, SDL_Renderer* renderer,
                                           const RasterImage& image, const std::vector<PixelRect>& rects,
                                           const NativeWindow::Finish& finish) {
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_Surface* surface = software ? SDL_GetWindowSurface(window) : nullptr;
    const bool sameLayout = surface && surface->w == image.width() && surface->h == image.height() &&
                            (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                             surface->format->format == SDL_PIXELFORMAT_RGB888);
    if (!sameLayout || image.isEmpty())
        return std::nullopt;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return std::nullopt;
    RasterImage pixels =
        RasterImage::over(static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
    std::vector<SDL_Rect> shown;
    const PixelRect whole{0, 0, image.width(), image.height()};
    for (const PixelRect& rect : rects) {
        const auto inside = rect.intersection(whole);
        if (!inside || pixels.isEmpty())
            continue;
        copyPixels(image, pixels, *inside);
        if (finish)
            finish(pixels, *inside);
        shown.push_back({inside->x, inside->y, inside->width, inside->height});
    }
    pixels = {};
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return shown.empty() ||
           SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size())) == 0;
}

} // namespace

SDL_Renderer* NativeWindow::renderer() {
    if (renderer_ || rendererFailed_)
        return renderer_;
    // The software renderer draws into the window's own surface, which reads back reliably.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    rendererFailed_ = !renderer_;
    return renderer_;
}

X11SharedImage* NativeWindow::sharedImageFor(int width, int height) {
    if (sharedImage_ && X11SharedImage::failed())
        dropSharedImage();
    if (sharedImageRefused_)
        return nullptr;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (width != windowWidth || height != windowHeight)
        return nullptr; // SDL's renderer stretches it to the window
    if (!sharedImage_) {
        const auto xWindow = x11WindowID();
        if (xWindow)
            sharedImage_ = X11SharedImage::create(x11Display(), static_cast<unsigned long>(*xWindow),
                                                  visualID_, visualDepth_, width, height);
        sharedImageRefused_ = !sharedImage_;
        sharedImageCurrent_ = false;
    } else if (sharedImage_->width() != width || sharedImage_->height() != height) {
        sharedImageCurrent_ = false;
        if (!sharedImage_->resize(width, height))
            dropSharedImage();
    }
    return sharedImage_.get();
}

void NativeWindow::dropSharedImage() {
    sharedImage_.reset();
    sharedImageRefused_ = true;
    sharedImageCurrent_ = false;
}

void NativeWindow::writeScreenshot(const RasterImage& image, const Finish& finish) const {
    const auto path = screenshotPath(serial_);
    if (!path)
        return;
    if (!finish) {
        image.writePNG(*path);
        return;
    }
    finishedCopy(image, finish).writePNG(*path);
}

bool NativeWindow::present(const RasterImage& image, const Finish& finish) {
    if (image.isEmpty())
        return false;
    const PixelRect whole{0, 0, image.width(), image.height()};
    if (X11SharedImage* shared = sharedImageFor(image.width(), image.height())) {
        RasterImage& pixels = shared->pixels();
        copyPixels(image, pixels, whole);
        if (finish)
            finish(pixels, whole);
        if (shared->show({whole})) {
            sharedImageCurrent_ = true;
            noteFramePresented();
            writeScreenshot(image, finish);
            return true;
        }
        dropSharedImage();
    }
    sharedImageCurrent_ = false;
    if (!presentThroughSdl(image, finish))
        return false;
    noteFramePresented();
    writeScreenshot(image, finish);
    return true;
}

bool NativeWindow::presentThroughSdl(const RasterImage& image, const Finish& finish) {
    SDL_Renderer* sdlRenderer = renderer();
    if (!sdlRenderer)
        return false;
    // An image of the window's own size goes straight into its surface, without a texture to
    // fill and copy on the way (three passes over the pixels and a buffer of their size).
    const PixelRect whole{0, 0, image.width(), image.height()};
    if (const std::optional<bool> shown =
            writeIntoWindowSurface(window_, sdlRenderer, image, {whole}, finish))
        return *shown;
    const RasterImage finished = finish ? finishedCopy(image, finish) : RasterImage();
    const RasterImage& source = finish ? finished : image;
    if (!texture_ || textureWidth_ != image.width() || textureHeight_ != image.height()) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        // Cairo's ARGB32 is native-endian 0xAARRGGBB words, which is SDL's ARGB8888.
        texture_ = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     image.width(), image.height());
        if (!texture_)
            return false;
        textureWidth_ = image.width();
        textureHeight_ = image.height();
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    if (SDL_UpdateTexture(texture_, nullptr, source.data(), source.stride()) != 0)
        return false;
    SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, alphaChannel_ ? 0 : 255);
    SDL_RenderClear(sdlRenderer);
    SDL_RenderCopy(sdlRenderer, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer);
    return true;
}

bool NativeWindow::presentRegion(const RasterImage& image, const std::vector<PixelRect>& rects,
                                 const Finish& finish) {
    if (image.isEmpty())
        return false;
    const PixelRect whole{0, 0, image.width(), image.height()};
    if (X11SharedImage* shared = sharedImageFor(image.width(), image.height())) {
        // The rest of the window shows what the shared image holds: all of the last frame, or
        // (after a new size or a frame shown another way) nothing known, and then all is shown.
        if (!sharedImageCurrent_)
            return present(image, finish);
        RasterImage& pixels = shared->pixels();
        for (const PixelRect& rect : rects) {
            const auto inside = rect.intersection(whole);
            if (!inside)
                continue;
            copyPixels(image, pixels, *inside);
            if (finish)
                finish(pixels, *inside);
        }
        if (shared->show(rects)) {
            writeScreenshot(image, finish);
            return true;
        }
        dropSharedImage();
        return present(image, finish);
    }
    sharedImageCurrent_ = false;
    SDL_Renderer* sdlRenderer = renderer();
    const std::optional<bool> shown =
        sdlRenderer ? writeIntoWindowSurface(window_, sdlRenderer, image, rects, finish) : std::nullopt;
    if (!shown)
        return present(image, finish);
    if (!*shown)
        return false;
    writeScreenshot(image, finish);
    return true;
}

void NativeWindow::setTextInputRect(const ui::Rect& caret) {
    SDL_Rect area{pixels(caret.minX(), scale_), pixels(caret.minY(), scale_),
                  std::max(1, pixels(caret.width(), scale_)), std::max(1, pixels(caret.height(), scale_))};
    SDL_SetTextInputRect(&area);
}

std::optional<std::uint64_t> NativeWindow::x11WindowID() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.info.x11.window);
}

_XDisplay* NativeWindow::x11Display() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

void NativeWindow::setShape(const OutlineMask& mask) {
    if (mask == shape_ || (mask.isFull() && shape_.isFull()))
        return;
    const auto xWindow = x11WindowID();
    if (xWindow && setWindowShape(x11Display(), *xWindow, mask))
        shape_ = mask;
}

RasterImage NativeWindow::screenUnder() const {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    return screenPixels(x, y, width, height);
}

RasterImage NativeWindow::capture() const {
    if (sharedImage_ && sharedImageCurrent_) {
        const RasterImage& shown = sharedImage_->shownPixels();
        RasterImage image(shown.width(), shown.height());
        copyPixels(shown, image, {0, 0, shown.width(), shown.height()});
        return image;
    }
    int width = 0, height = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        return {};
    RasterImage image(width, height);
    if (image.isEmpty())
        return image;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, image.mutableData(),
                             image.stride()) != 0)
        return {};
    image.markDirty();
    return image;
}

} // namespace backend
