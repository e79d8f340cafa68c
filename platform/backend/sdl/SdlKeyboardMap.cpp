/*
 * Maps SDL key data onto the platform's conventions. Two constant tables are searched linearly:
 * one from scancode to virtual key code, one from keycode to the platform's characters for keys
 * that type none. macModifierFlags converts modifier bits one group at a time, and keyCharacters
 * falls back to encoding the keycode itself as UTF-8 when it is a printable Unicode character.
 * Nothing is kept between calls.
 */
#include "platform/backend/sdl/SdlKeyboardMap.h"

#include "platform/backend/sdl/SdlEvent.h"
#include "platform/backend/sdl/SdlLibrary.h"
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

// Picks the UTF-8 length from the code point's size; e.g. 0xF700 is below 0x10000, so it takes
// three bytes, EF 9C 80. The four-byte branch does not check the upper bound; keyCharacters passes
// only values below 0x110000.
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

} // namespace

// Returns the first entry whose scancode matches. Each scancode appears once, but two codes are
// shared, 0x2A by Backslash and NonUSHash and 0x72 by Help and Insert, so a code cannot always be
// mapped back to one scancode. E.g. SDL_SCANCODE_A gives 0x00, while a scancode not in the table
// gives nullopt.
std::optional<uint16_t> macKeyCode(int sdlScancode) {
    for (const auto& [scancode, code] : keyCodeTable)
        if (scancode == sdlScancode)
            return code;
    return std::nullopt;
}

// Each SDL group mask covers both the left and right keys, so e.g. left Ctrl with right Shift
// gives shift and command. Num lock has no branch, so it sets no flag.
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
    // The table is searched first, so Return gives "\r" and keypad Enter gives 0x03 instead of
    // their SDL keycode values.
    for (const auto& [keycode, character] : functionKeyCharacters)
        if (keycode == sdlKeycode)
            return utf8(character);
    // Other keycodes below SDLK_SCANCODE_MASK are the Unicode character the key types.
    if (sdlKeycode >= 0x20 && sdlKeycode != 0x7F && sdlKeycode < 0x110000 &&
        !(sdlKeycode & SDLK_SCANCODE_MASK))
        return utf8(static_cast<char32_t>(sdlKeycode));
    // Control characters below 0x20, Delete's keycode without a table entry, and keycodes carrying
    // the scancode mask, such as modifier keys, all give an empty string.
    return {};
}

} // namespace backend
