#pragma once
// From SDL's keys to the platform's: virtual key codes by key position, modifier flags and the
// characters a key types ignoring modifiers.
#include <cstdint>
#include <optional>
#include <string>

namespace backend {

/// The platform's virtual key code for an SDL scancode (key position on an ANSI keyboard);
/// nullopt for keys the platform has no code for.
std::optional<uint16_t> macKeyCode(int sdlScancode);

/// The platform's modifier flags for SDL's key modifier state. Ctrl is the platform's Command
/// (so Ctrl+C copies), Alt is Option, Shift is Shift, and the Super ("Windows") key stands in
/// for the platform's Control, which keeps control-click reachable. Caps lock and the numeric
/// pad's num lock are passed as caps lock and nothing.
uint64_t macModifierFlags(unsigned sdlKeymod);

/// The characters of a key ignoring modifiers: the keycode's character for printable keys,
/// "\r", "\t", "\x1b", "\x7f" for Return, Tab, Escape and Backspace, and the platform's
/// function-key characters (U+F700 ...) for arrows, function keys and the navigation block.
std::string keyCharacters(int32_t sdlKeycode);

} // namespace backend
