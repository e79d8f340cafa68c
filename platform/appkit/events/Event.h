/*
 * Declares the value types that input handling passes around: an enum of event types, bit-set
 * structs for masks, modifier flags and phases, key-code constants, and Event itself. Event can
 * only be built through its static factories, each taking a plain parameter struct for one kind of
 * input; the fields that kind does not set keep their defaults. Masks, flags and phases each wrap
 * one 64-bit raw value, combine with |, and compare by that value. An Event refers to its window
 * weakly, so holding events never keeps a window alive.
 */
#pragma once
// Input events as the platform describes them: its event types and their raw values, its
// type masks (bit 1 << type), modifier flags, phases and macOS virtual key codes. The
// backend translates native input into these, with the Linux Ctrl key as Command.
#include "platform/views/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace appkit {

// A forward declaration suffices, since Event only holds pointers to windows.
class Window;
using ui::CGFloat;
using ui::Point;

/// The platform's event types with their raw values.
enum class EventType : std::uint32_t {
    // EventTypeMask shifts 1 by these raw values, so every value must stay below 64; the highest
    // here is 38. No type uses 21, 28, 35 or 36.
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    mouseEntered = 8,
    mouseExited = 9,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    appKitDefined = 13,
    systemDefined = 14,
    applicationDefined = 15,
    periodic = 16,
    cursorUpdate = 17,
    rotate = 18,
    beginGesture = 19,
    endGesture = 20,
    scrollWheel = 22,
    tabletPoint = 23,
    tabletProximity = 24,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    gesture = 29,
    magnify = 30,
    swipe = 31,
    smartMagnify = 32,
    quickLook = 33,
    pressure = 34,
    directTouch = 37,
    changeMode = 38,
};

/// A set of event types: bit `1 << type` for each type, as the platform's mask, so that a raw
/// mask such as 0x226 (left mouse down and up, mouse moved, mouse exited) means the same here.
struct EventTypeMask {
    // Zero is the empty set.
    std::uint64_t rawValue = 0;

    static constexpr EventTypeMask of(EventType type) {
        // Example: keyDown (10) gives 0x400, and keyDown() | keyUp() gives 0xC00.
        return {std::uint64_t{1} << static_cast<unsigned>(type)};
    }
    // All 64 bits, including those no EventType uses, so contains is true for every type.
    static constexpr EventTypeMask any() { return {~std::uint64_t{0}}; }

    static constexpr EventTypeMask leftMouseDown() { return of(EventType::leftMouseDown); }
    static constexpr EventTypeMask leftMouseUp() { return of(EventType::leftMouseUp); }
    static constexpr EventTypeMask rightMouseDown() { return of(EventType::rightMouseDown); }
    static constexpr EventTypeMask rightMouseUp() { return of(EventType::rightMouseUp); }
    static constexpr EventTypeMask mouseMoved() { return of(EventType::mouseMoved); }
    static constexpr EventTypeMask leftMouseDragged() { return of(EventType::leftMouseDragged); }
    static constexpr EventTypeMask rightMouseDragged() { return of(EventType::rightMouseDragged); }
    static constexpr EventTypeMask mouseEntered() { return of(EventType::mouseEntered); }
    static constexpr EventTypeMask mouseExited() { return of(EventType::mouseExited); }
    static constexpr EventTypeMask keyDown() { return of(EventType::keyDown); }
    static constexpr EventTypeMask keyUp() { return of(EventType::keyUp); }
    static constexpr EventTypeMask flagsChanged() { return of(EventType::flagsChanged); }
    static constexpr EventTypeMask scrollWheel() { return of(EventType::scrollWheel); }
    static constexpr EventTypeMask otherMouseDown() { return of(EventType::otherMouseDown); }
    static constexpr EventTypeMask otherMouseUp() { return of(EventType::otherMouseUp); }
    static constexpr EventTypeMask otherMouseDragged() { return of(EventType::otherMouseDragged); }
    static constexpr EventTypeMask gesture() { return of(EventType::gesture); }
    static constexpr EventTypeMask magnify() { return of(EventType::magnify); }
    static constexpr EventTypeMask pressure() { return of(EventType::pressure); }

    // True when the type's single bit is set.
    constexpr bool contains(EventType type) const { return (rawValue & of(type).rawValue) != 0; }
    constexpr EventTypeMask operator|(EventTypeMask other) const { return {rawValue | other.rawValue}; }
    friend constexpr bool operator==(EventTypeMask, EventTypeMask) = default;
};

/// Modifier keys, with the platform's bit values.
struct EventModifierFlags {
    std::uint64_t rawValue = 0;

    // The flags occupy bits 16 to 23; example: shift is 0x20000, and shift() | command() is
    // 0x120000.
    static constexpr EventModifierFlags capsLock() { return {1u << 16}; }
    static constexpr EventModifierFlags shift() { return {1u << 17}; }
    static constexpr EventModifierFlags control() { return {1u << 18}; }
    static constexpr EventModifierFlags option() { return {1u << 19}; }
    static constexpr EventModifierFlags command() { return {1u << 20}; }
    static constexpr EventModifierFlags numericPad() { return {1u << 21}; }
    static constexpr EventModifierFlags help() { return {1u << 22}; }
    static constexpr EventModifierFlags function() { return {1u << 23}; }
    // Covers bits 16 to 31, so intersection with it keeps all eight flags above and clears bits 0
    // to 15.
    static constexpr EventModifierFlags deviceIndependentFlagsMask() { return {0xffff0000u}; }

    constexpr bool contains(EventModifierFlags flags) const {
        // Every bit of the argument must be set: shift|command contains shift, shift does not
        // contain shift|command, and an empty argument is always contained.
        return (rawValue & flags.rawValue) == flags.rawValue;
    }
    // True only when no bit at all is set, low bits included.
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr EventModifierFlags intersection(EventModifierFlags other) const {
        return {rawValue & other.rawValue};
    }
    constexpr EventModifierFlags operator|(EventModifierFlags other) const {
        return {rawValue | other.rawValue};
    }
    friend constexpr bool operator==(EventModifierFlags, EventModifierFlags) = default;
};

/// Phases of a scroll or gesture, with the platform's bit values.
struct EventPhase {
    std::uint64_t rawValue = 0;
    // none is zero, so contains(none()) is true for every phase; compare with == to test for "no
    // phase".
    static constexpr EventPhase none() { return {0}; }
    static constexpr EventPhase began() { return {1}; }
    static constexpr EventPhase stationary() { return {2}; }
    static constexpr EventPhase changed() { return {4}; }
    static constexpr EventPhase ended() { return {8}; }
    static constexpr EventPhase cancelled() { return {16}; }
    static constexpr EventPhase mayBegin() { return {32}; }
    // Phases are single bits, so one value can hold several, and contains asks for all bits of the
    // argument.
    constexpr bool contains(EventPhase phase) const { return (rawValue & phase.rawValue) == phase.rawValue; }
    friend constexpr bool operator==(EventPhase, EventPhase) = default;
};

/// How a pressure-sensitive device responds to a press, with the platform's raw values.
enum class PressureBehavior : std::int64_t {
    // The negative raw value needs a signed underlying type.
    unknown = -1,
    primaryDefault = 0,
    primaryClick = 1,
    primaryGeneric = 2,
    primaryAccelerator = 3,
    primaryDeepClick = 5,
    primaryDeepDrag = 6,
};

/// macOS virtual key codes (ANSI layout), which the backend produces from physical keys.
namespace KeyCode {
// Codes follow key positions, not alphabetical or numeric order (a is 0, s is 1, b is 11), so look
// them up by name rather than computing them. These are the values Event::keyCode returns.
inline constexpr std::uint16_t a = 0, s = 1, d = 2, f = 3, h = 4, g = 5, z = 6, x = 7, c = 8, v = 9, b = 11,
                               q = 12, w = 13, e = 14, r = 15, y = 16, t = 17, one = 18, two = 19, three = 20,
                               four = 21, six = 22, five = 23, equal = 24, nine = 25, seven = 26, minus = 27,
                               eight = 28, zero = 29, rightBracket = 30, o = 31, u = 32, leftBracket = 33,
                               i = 34, p = 35, returnKey = 36, l = 37, j = 38, quote = 39, k = 40,
                               semicolon = 41, backslash = 42, comma = 43, slash = 44, n = 45, m = 46,
                               period = 47, tab = 48, space = 49, grave = 50, deleteKey = 51, escape = 53,
                               rightCommand = 54, command = 55, shift = 56, capsLock = 57, option = 58,
                               control = 59, rightShift = 60, rightOption = 61, rightControl = 62,
                               function = 63, f17 = 64, keypadDecimal = 65, keypadMultiply = 67,
                               keypadPlus = 69, keypadClear = 71, keypadDivide = 75, keypadEnter = 76,
                               keypadMinus = 78, keypadEquals = 81, keypad0 = 82, keypad1 = 83, keypad2 = 84,
                               keypad3 = 85, keypad4 = 86, keypad5 = 87, keypad6 = 88, keypad7 = 89,
                               keypad8 = 91, keypad9 = 92, f5 = 96, f6 = 97, f7 = 98, f3 = 99, f8 = 100,
                               f9 = 101, f11 = 103, f13 = 105, f14 = 107, f10 = 109, f12 = 111, f15 = 113,
                               help = 114, home = 115, pageUp = 116, forwardDelete = 117, f4 = 118, end = 119,
                               f2 = 120, pageDown = 121, f1 = 122, leftArrow = 123, rightArrow = 124,
                               downArrow = 125, upArrow = 126;
} // namespace KeyCode

/// The characters the platform reports for keys without a printable character.
namespace FunctionKey {
// These are char32_t code points, while Event::characters holds UTF-8, so a comparison must decode
// the string first.
inline constexpr char32_t upArrow = 0xF700, downArrow = 0xF701, leftArrow = 0xF702, rightArrow = 0xF703,
                          f1 = 0xF704, deleteForward = 0xF728, home = 0xF729, end = 0xF72B, pageUp = 0xF72C,
                          pageDown = 0xF72D;
inline constexpr char32_t carriageReturn = 0x0D, tab = 0x09, escape = 0x1B, backspace = 0x7F;
} // namespace FunctionKey

/// One input event: an immutable value. Pointer positions are in the window's base
/// coordinates (origin at the bottom left of the window, y upwards), as on the platform.
class Event {
  public:
    // Unlike Event's own member defaults of 0, clickCount and pressure default to 1 here, so a
    // mouse event built without them reports one click at full pressure.
    struct Mouse {
        EventType type = EventType::leftMouseDown;
        Point location;
        EventModifierFlags modifierFlags;
        double timestamp = 0;
        std::shared_ptr<Window> window;
        int clickCount = 1;
        float pressure = 1;
        CGFloat deltaX = 0, deltaY = 0;
        int buttonNumber = 0;
    };
    struct Key {
        EventType type = EventType::keyDown;
        std::uint16_t keyCode = 0;
        std::string characters;                  // UTF-8
        // Left empty, the factory uses characters for it.
        std::string charactersIgnoringModifiers; // UTF-8
        EventModifierFlags modifierFlags;
        bool isARepeat = false;
        double timestamp = 0;
        std::shared_ptr<Window> window;
        // Copied into the event as well, so key events report a pointer position.
        Point location;
    };
    // The factory fixes the type to scrollWheel and also copies both deltas into deltaX and
    // deltaY.
    struct Scroll {
        CGFloat scrollingDeltaX = 0, scrollingDeltaY = 0;
        bool hasPreciseScrollingDeltas = false;
        EventPhase phase;
        EventPhase momentumPhase;
        Point location;
        EventModifierFlags modifierFlags;
        double timestamp = 0;
        std::shared_ptr<Window> window;
    };
    // The factory fixes the type to pressure; pressure defaults to 0 here, not 1 as in Mouse.
    struct Pressure {
        int stage = 0;
        CGFloat stageTransition = 0;
        float pressure = 0;
        PressureBehavior pressureBehavior = PressureBehavior::primaryDefault;
        Point location;
        EventModifierFlags modifierFlags;
        double timestamp = 0;
        std::shared_ptr<Window> window;
    };
    // The type is copied as given, so set it to the gesture wanted; it defaults to magnify.
    struct Gesture {
        EventType type = EventType::magnify;
        CGFloat magnification = 0;
        EventPhase phase;
        Point location;
        EventModifierFlags modifierFlags;
        double timestamp = 0;
        std::shared_ptr<Window> window;
    };

    // The only ways to make an Event, since the default constructor is private.
    static Event mouseEvent(const Mouse& m);
    static Event keyEvent(const Key& k);
    static Event scrollEvent(const Scroll& s);
    static Event pressureEvent(const Pressure& p);
    static Event gestureEvent(const Gesture& g);

    EventType type() const { return type_; }
    Point locationInWindow() const { return location_; }
    /// The window the event belongs to, if it still exists.
    std::shared_ptr<Window> window() const { return window_.lock(); }
    EventModifierFlags modifierFlags() const { return modifierFlags_; }
    double timestamp() const { return timestamp_; }

    std::uint16_t keyCode() const { return keyCode_; }
    const std::string& characters() const { return characters_; }
    const std::string& charactersIgnoringModifiers() const { return charactersIgnoringModifiers_; }
    bool isARepeat() const { return isARepeat_; }

    // 0 for every event not built by mouseEvent, because only that factory sets it.
    int clickCount() const { return clickCount_; }
    int buttonNumber() const { return buttonNumber_; }
    CGFloat deltaX() const { return deltaX_; }
    CGFloat deltaY() const { return deltaY_; }

    CGFloat scrollingDeltaX() const { return scrollingDeltaX_; }
    CGFloat scrollingDeltaY() const { return scrollingDeltaY_; }
    bool hasPreciseScrollingDeltas() const { return hasPreciseScrollingDeltas_; }
    EventPhase phase() const { return phase_; }
    EventPhase momentumPhase() const { return momentumPhase_; }

    float pressure() const { return pressure_; }
    int stage() const { return stage_; }
    CGFloat stageTransition() const { return stageTransition_; }
    PressureBehavior pressureBehavior() const { return pressureBehavior_; }
    CGFloat magnification() const { return magnification_; }

    bool isMouseEvent() const;
    // flagsChanged is not counted, though keyEvent can build one.
    bool isKeyEvent() const { return type_ == EventType::keyDown || type_ == EventType::keyUp; }

    /// A copy placed in another window or at another position (used to forward events).
    Event withWindow(std::shared_ptr<Window> window, Point location) const;

  private:
    Event() = default;

    // Every factory overwrites this, so no built event keeps this default.
    EventType type_ = EventType::applicationDefined;
    Point location_;
    // Weak, so stored or forwarded events neither keep a window alive nor form a cycle with it.
    std::weak_ptr<Window> window_;
    EventModifierFlags modifierFlags_;
    double timestamp_ = 0;
    std::uint16_t keyCode_ = 0;
    std::string characters_, charactersIgnoringModifiers_;
    bool isARepeat_ = false;
    // Stays 0 for keyboard, scroll, pressure and gesture events.
    int clickCount_ = 0;
    int buttonNumber_ = 0;
    CGFloat deltaX_ = 0, deltaY_ = 0;
    CGFloat scrollingDeltaX_ = 0, scrollingDeltaY_ = 0;
    bool hasPreciseScrollingDeltas_ = false;
    EventPhase phase_, momentumPhase_;
    float pressure_ = 0;
    int stage_ = 0;
    CGFloat stageTransition_ = 0;
    PressureBehavior pressureBehavior_ = PressureBehavior::primaryDefault;
    CGFloat magnification_ = 0;
};

} // namespace appkit
