#pragma once
// Input events as the engine routes them, in window coordinates (points), with the platform's
// key codes and modifier flags (the Linux Ctrl key arrives as `command`). The window layer turns
// backend events into these; the engine routes pointer events by hit-testing the last laid-out
// tree and key events to the focused view.
#include "platform/views/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

class Element;

/// The platform's modifier flags (device-independent bits).
struct ModifierFlags {
    unsigned bits = 0;
    static constexpr ModifierFlags none() { return {0}; }
    static constexpr ModifierFlags capsLock() { return {1u << 16}; }
    static constexpr ModifierFlags shift() { return {1u << 17}; }
    static constexpr ModifierFlags control() { return {1u << 18}; }
    static constexpr ModifierFlags option() { return {1u << 19}; }
    static constexpr ModifierFlags command() { return {1u << 20}; }
    static constexpr ModifierFlags numericPad() { return {1u << 21}; }
    static constexpr ModifierFlags help() { return {1u << 22}; }
    static constexpr ModifierFlags function() { return {1u << 23}; }
    constexpr bool contains(ModifierFlags f) const { return (bits & f.bits) == f.bits && f.bits != 0; }
    constexpr bool isEmpty() const { return bits == 0; }
    constexpr ModifierFlags operator|(ModifierFlags o) const { return {bits | o.bits}; }
    friend constexpr bool operator==(ModifierFlags, ModifierFlags) = default;
};

/// The platform's virtual key codes of the keys the kit looks at.
namespace keycode {
inline constexpr std::uint16_t a = 0, c = 8, v = 9, x = 7, z = 6;
inline constexpr std::uint16_t returnKey = 36, tab = 48, space = 49, deleteKey = 51, escape = 53;
inline constexpr std::uint16_t forwardDelete = 117, home = 115, end = 119, pageUp = 116, pageDown = 121;
inline constexpr std::uint16_t keypadEnter = 76;
inline constexpr std::uint16_t leftArrow = 123, rightArrow = 124, downArrow = 125, upArrow = 126;
} // namespace keycode

enum class PointerButton { left, right, other };
enum class ScrollPhase { none, began, changed, ended, momentum };

struct PointerEvent {
    enum class Kind { moved, down, up, dragged, scroll, exited };
    Kind kind = Kind::moved;
    Point location;
    PointerButton button = PointerButton::left;
    int clickCount = 1;
    ModifierFlags modifiers;
    /// Force-touch pressure, 0...1 (and stage 2 above 1), for pressure-sensitive input.
    double pressure = 0;
    int pressureStage = 0;
    /// Scroll distance in points; positive y moves the content down (shows what is above).
    Point scrollDelta;
    bool hasPreciseScrollingDeltas = false;
    ScrollPhase phase = ScrollPhase::none;
    double timestamp = 0; // seconds
};

struct KeyEvent {
    enum class Kind { down, up, flagsChanged };
    Kind kind = Kind::down;
    std::uint16_t keyCode = 0;
    std::string characters;
    std::string charactersIgnoringModifiers;
    ModifierFlags modifiers;
    bool isRepeat = false;
    double timestamp = 0;
};

/// What `onKeyPress` handlers see.
struct KeyPress {
    enum class Phase { down, repeat, up };
    std::uint16_t keyCode = 0;
    std::string characters;
    ModifierFlags modifiers;
    Phase phase = Phase::down;
};
enum class KeyPressResult { handled, ignored };

/// Text an input method is composing and has not committed yet: shown in the focused text
/// input, underlined, in place of its selection. The selection within it (byte offsets into
/// `text`) is where the input method's own caret is. Empty text ends the composition.
struct MarkedText {
    std::string text;
    std::size_t selectionStart = 0;
    std::size_t selectionLength = 0;
    friend bool operator==(const MarkedText&, const MarkedText&) = default;
};

/// Receives the input routed to one element. A node attaches one through
/// `ViewNode::makeHandler`; gestures, hover tracking, scroll views and key handlers are handlers.
/// The element gives the frame (window coordinates) and the environment (`env::isEnabled`).
/// Handlers of disabled elements receive nothing.
class InputHandler {
  public:
    virtual ~InputHandler() = default;

    /// Offered to the hit elements from the deepest outward; the first to return true captures
    /// the pointer and gets the drags and the up.
    virtual bool pointerDown(const PointerEvent&, Element&) { return false; }
    virtual void pointerDragged(const PointerEvent&, Element&) {}
    virtual void pointerUp(const PointerEvent&, Element&) {}
    /// The capture ended without an up (the element went away).
    virtual void pointerCancelled() {}

    /// Hover: every hit element whose handler wants it is told when the pointer enters and
    /// leaves it, and of moves inside.
    virtual bool wantsHover() const { return false; }
    virtual void hoverChanged(bool /*inside*/, Element&) {}
    virtual void hoverMoved(const PointerEvent&, Element&) {}

    /// Offered from the deepest outward until one returns true.
    virtual bool scrollWheel(const PointerEvent&, Element&) { return false; }

    /// Key events go to the focused element and then its ancestors until one returns true.
    virtual bool keyEvent(const KeyEvent&, Element&) { return false; }
    /// Whether a click may give this element keyboard focus.
    virtual bool acceptsFocus() const { return false; }
    /// Whether Tab and Shift-Tab stop here. With full keyboard navigation every control does,
    /// also those a click does not focus (buttons, switches).
    virtual bool acceptsKeyboardFocus() const { return acceptsFocus(); }
    /// Offered, in view order, to every element of the window for a key-down that the focused
    /// views left: a button whose keyboard shortcut matches takes it (Return, Escape).
    virtual bool performKeyEquivalent(const KeyEvent&, Element&) { return false; }
    virtual void focusChanged(bool /*focused*/, Element&) {}
    /// Text inputs: the input method's composition while this element has focus.
    virtual bool setMarkedText(const MarkedText&, Element&) { return false; }
    /// Text inputs: the caret's rectangle in window coordinates, where the input method shows
    /// its candidates; nothing for elements that take no typed text.
    virtual std::optional<Rect> textInputCaretRect(const Element&) const { return std::nullopt; }
    /// Whether the focused element is this one or one inside it changed.
    virtual void focusWithinChanged(bool /*focusedWithin*/, Element&) {}
};

} // namespace ui
