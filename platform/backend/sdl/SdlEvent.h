#pragma once
// The neutral events the SDL back end hands the window layer: the platform's key codes,
// modifier flags and pointer buttons, in points.
#include "platform/views/core/Geometry.h"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace backend {

/// The platform's modifier flags.
namespace ModifierFlags {
inline constexpr uint64_t capsLock = 1 << 16;
inline constexpr uint64_t shift = 1 << 17;
inline constexpr uint64_t control = 1 << 18;
inline constexpr uint64_t option = 1 << 19;
inline constexpr uint64_t command = 1 << 20;
inline constexpr uint64_t numericPad = 1 << 21;
inline constexpr uint64_t function = 1 << 23;
} // namespace ModifierFlags

enum class EventType {
    pointerMoved,
    /// The pointer moved, as the window system reports each move (`screenLocation`). SDL's own
    /// moves leave out those that keep the pointer's place within a window, as when the window
    /// moves or grows with the pointer; a window move or resize follows these instead.
    pointerMovedOnScreen,
    pointerDown,
    pointerUp,
    pointerEntered,
    pointerExited,
    wheel,
    keyDown,
    keyUp,
    textInput,
    textEditing, // an input method's composition changed (empty characters: it ended)
    windowClose,
    windowFocusGained,
    windowFocusLost,
    windowResized,
    windowMoved,
    windowExposed,
    windowMinimized, // the window system iconified the window
    windowRestored,  // ... and brought it back
    // Files dragged in from another application: a begin, one dropFile per file, a complete.
    dropBegin,
    dropFile,
    dropText, // dropped text instead of files (between a begin and a complete)
    dropComplete,
    // While another application drags over a window (XDND): it entered, the pointer moved, it
    // left without dropping.
    dropEntered,
    dropMoved,
    dropExited,
    displaysChanged, // a screen was connected, disconnected or changed
    pressure,        // a pressure-sensitive device pressed harder or softer (SdlPressureEvents.h)
    quit,
};

enum class PointerButton { none, left, right, middle, other };

struct Event {
    EventType type = EventType::pointerMoved;
    uint32_t windowID = 0; // NativeWindow::id(); 0 for events of no window
    double timestamp = 0;  // seconds since the backend started
    uint64_t modifierFlags = 0;

    ui::Point location; // pointer and wheel events: in the window, in points
    PointerButton button = PointerButton::none;
    int clickCount = 0; // 1 for a single click, 2 for a double click, ...
    /// Pointer moves, presses and releases: where the pointer was on the screen (from its top
    /// left, in points) as the window system reported it with the event.
    std::optional<ui::Point> screenLocation;

    /// Wheel: like the platform's scrolling deltas, positive y scrolls toward the top of the
    /// content and positive x toward its leading edge. In lines unless `hasPreciseDeltas`
    /// (then in points, from a touchpad). Pointer moves: the motion since the previous pointer
    /// event, in points, x to the right and y downwards (as the platform's mouse deltas).
    double deltaX = 0, deltaY = 0;
    bool hasPreciseDeltas = false;

    uint16_t keyCode = 0; // key events: the platform's virtual key code (unknownKeyCode if none)
    int32_t sdlKeycode = 0;
    bool isRepeat = false;
    /// Key events: the key's characters ignoring modifiers ("a", "\r", an arrow's function-key
    /// character); text input: the typed text with its shift and compose state applied. UTF-8.
    std::string characters;
    /// textEditing: the input method's caret or selection within `characters`, in bytes.
    std::size_t compositionStart = 0;
    std::size_t compositionLength = 0;

    ui::Size size;      // windowResized: the new content size in points
    ui::Point position; // windowMoved: the new top-left corner on the screen, in points

    /// dropFile: the dropped file's path. Drop events carry the pointer's place in the window
    /// in `location` (SDL reports none; it is read from the pointer when the event arrives);
    /// dropMoved the place the dragging application reports. dropText: the text in `characters`.
    std::string path;
    /// dropEntered: what the drag will drop, as the dragging application offers it: files, or
    /// else text (the kinds the window system takes, in the order the drag prefers).
    bool dragOffersFiles = false, dragOffersText = false;

    /// pressure: the platform's stage (1 a press, 2 the deep press) and the pressure within it
    /// (0 to 1), at `location`.
    int stage = 0;
    double pressure = 0;
};

inline constexpr uint16_t unknownKeyCode = 0xffff;

} // namespace backend
