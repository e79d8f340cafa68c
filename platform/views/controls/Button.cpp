/*
 * Builds the platform button from three pieces: the style's body in its own view, a modifier node
 * whose input handler tracks pointer presses and the keyboard shortcut, and a keyboard-control
 * wrapper with a focus ring. The pressed flag lives in the button's view state; the handler writes
 * it and the style reads it. Window-level shortcuts walk the element tree for the first enabled
 * button whose shortcut matches a key-down.
 */
#include "platform/views/controls/Button.h"

#include "platform/views/controls/Label.h"
#include "platform/views/core/Element.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/KeyboardControl.h"

namespace ui {
namespace {

// Declared ahead because the handler below uses it.
bool matchesShortcut(const KeyboardShortcut& shortcut, const KeyEvent& event);

// Tracks a press: pressed while the pointer is down over the button, the action on release
// over it. The button's pressed state lives in its view state, so the style redraws. A key
// matching its keyboard shortcut presses it too.

class ButtonPressHandler final : public InputHandler {
  public:
    std::function<void()> action;
    std::function<void(bool)> setPressed;
    std::optional<KeyboardShortcut> shortcut;

    bool performKeyEquivalent(const KeyEvent& event, Element&) override {
        // Auto-repeated key-downs never fire the action again.
        if (!shortcut || !action || event.isRepeat || !matchesShortcut(*shortcut, event))
            return false;
        action();
        return true;
    }

    bool pointerDown(const PointerEvent& event, Element& element) override {
        // Other pointer buttons return false and leave the pressed state unchanged.
        if (event.button != PointerButton::left)
            return false;
        setPressed(element.frame().contains(event.location));
        return true;
    }
    void pointerDragged(const PointerEvent& event, Element& element) override {
        // Dragging out clears the pressed look and dragging back in restores it.
        setPressed(element.frame().contains(event.location));
    }
    void pointerUp(const PointerEvent& event, Element& element) override {
        // Pressed is cleared before the action runs, whether or not the release is inside.
        setPressed(false);
        if (element.frame().contains(event.location) && action)
            action();
    }
    void pointerCancelled() override { setPressed(false); }
};

class ButtonPressNode final : public ModifierNode {
  public:
    ButtonPressNode(View content, std::function<void()> action, State<bool> pressed,
                    std::optional<KeyboardShortcut> shortcut, bool platformControl)
        : ModifierNode(std::move(content)), action_(std::move(action)), pressed_(std::move(pressed)),
          shortcut_(std::move(shortcut)), platformControl_(platformControl) {}
    // Bezel styles report a platform button class; other styles report none.
    std::string_view platformBackingClass() const override { return platformControl_ ? "NSButton" : ""; }

    std::shared_ptr<InputHandler> makeHandler() const override {
        return std::make_shared<ButtonPressHandler>();
    }
    // Copies this node's action, shortcut and a setter for its pressed state into the handler that
    // makeHandler created.
    void updateHandler(InputHandler& handler) const override {
        auto& press = static_cast<ButtonPressHandler&>(handler);
        press.action = action_;
        press.setPressed = [pressed = pressed_](bool value) { pressed.set(value); };
        press.shortcut = shortcut_;
    }
    std::string debugName() const override { return "Button"; }
    const std::optional<KeyboardShortcut>& shortcut() const { return shortcut_; }
    void perform() const {
        if (action_)
            action_();
    }

  private:
    std::function<void()> action_;
    State<bool> pressed_;
    std::optional<KeyboardShortcut> shortcut_;
    bool platformControl_;
};

// The platform makes a button control for its own bezel styles; plain and custom styles are
// drawn by the declarative layer alone.
bool isPlatformControlStyle(const AnyButtonStyle& style) {
    // Borderless counts as a platform style too; plain and custom styles do not, so they get the
    // 4-point focus-ring rounding in Button::body.
    const ButtonStyle* s = &style.style();
    return dynamic_cast<const BorderedButtonStyle*>(s) ||
           dynamic_cast<const BorderedProminentButtonStyle*>(s) ||
           dynamic_cast<const BorderlessButtonStyle*>(s);
}

// The style's body, in a view of its own so the style's state is kept apart from the button's.
class StyledButtonBody final : public Component<StyledButtonBody> {
  public:
    StyledButtonBody(AnyButtonStyle style, ButtonStyleConfiguration configuration)
        : style_(std::move(style)), configuration_(std::move(configuration)) {}
    View body(Context& cx) const { return style_.style().makeBody(cx, configuration_); }

  private:
    AnyButtonStyle style_;
    ButtonStyleConfiguration configuration_;
};

} // namespace

Button::Button(const char* titleKey, std::function<void()> action)
    : Button(LocalizedStringKey(titleKey), std::move(action)) {}

Button::Button(const LocalizedStringKey& titleKey, std::function<void()> action)
    : label_(Text(titleKey)), action_(std::move(action)) {}

Button::Button(const LocalizedStringKey& titleKey, std::string systemImage, std::function<void()> action)
    : label_(Label(titleKey, std::move(systemImage))), action_(std::move(action)) {}

Button Button::verbatim(std::string title, std::function<void()> action) {
    return Button(Text::verbatim(std::move(title)), std::move(action));
}

View Button::body(Context& cx) const {
    // Kept under the key "isPressed": the handler sets it, and the style body gets its current
    // value.
    const State<bool> pressed = cx.state<bool>("isPressed", false);
    const AnyButtonStyle style = cx.environment(env::buttonStyle);
    // The environment's shortcut goes to the press node, which is where the key-equivalent handler
    // and the tree search find it.
    const std::optional<KeyboardShortcut> shortcut = cx.environment(env::keyboardShortcut);
    const View styled = StyledButtonBody(style, {label_, pressed.get(), role_});
    const bool platformControl = isPlatformControlStyle(style);
    const View pressable = View::make<ButtonPressNode>(styled, action_, pressed, shortcut, platformControl);
    // The ring follows a bezel's corners; a plain button's label gets a small rounding.
    const CGFloat ringRadius =
        platformControl ? bezelMetrics(cx.environment(env::controlSize)).cornerRadius : 4;
    // Keyboard activation runs the same action. At the regular control size a bezel ring has
    // radius 5; a plain one has 4.
    return keyboardControl(pressable,
                           {.press = action_, .ring = FocusRingShape::roundedRectangle(ringRadius)});
}

namespace {

// The character a key event stands for, with Return and Escape known by their key codes.
std::string shortcutCharacter(const KeyEvent& event) {
    if (event.keyCode == keycode::returnKey)
        return "\r";
    if (event.keyCode == keycode::escape)
        return "\x1b";
    // Falls back to the characters with modifiers applied when the unmodified form is empty.
    return event.charactersIgnoringModifiers.empty() ? event.characters : event.charactersIgnoringModifiers;
}

// Modifier keys that take part in a shortcut (caps lock, the keypad and fn do not).
unsigned shortcutModifiers(ModifierFlags flags) {
    // Shift plus command with caps lock held keeps only the shift and command bits, so caps lock
    // never breaks a match.
    return flags.bits & (ModifierFlags::shift() | ModifierFlags::control() | ModifierFlags::option() |
                         ModifierFlags::command())
                            .bits;
}

const ButtonPressNode* matchingButton(const Element& element, const std::string& key, unsigned modifiers) {
    // A disabled element ends the search of its whole subtree, so no button inside it is matched.
    if (!element.environment()[env::isEnabled])
        return nullptr;
    if (const auto* press = dynamic_cast<const ButtonPressNode*>(&element.node())) {
        const auto& shortcut = press->shortcut();
        // Both sides are masked; the caller passes the event's modifiers already masked.
        if (shortcut && shortcut->key == key && shortcutModifiers(shortcut->modifiers) == modifiers)
            return press;
    }
    // Depth-first in child order: the first match in tree order wins.
    for (const ElementRef& child : element.children()) {
        if (const ButtonPressNode* found = matchingButton(*child, key, modifiers))
            return found;
    }
    return nullptr;
}

bool matchesShortcut(const KeyboardShortcut& shortcut, const KeyEvent& event) {
    // Used by the button's own handler; key-ups never match.
    return event.kind == KeyEvent::Kind::down && shortcut.key == shortcutCharacter(event) &&
           shortcutModifiers(shortcut.modifiers) == shortcutModifiers(event.modifiers);
}

} // namespace

bool performKeyboardShortcut(Element& root, const KeyEvent& event) {
    if (event.kind != KeyEvent::Kind::down || event.isRepeat)
        return false;
    const ButtonPressNode* button =
        matchingButton(root, shortcutCharacter(event), shortcutModifiers(event.modifiers));
    if (!button)
        return false;
    // True is returned once a button matches, even when its action is empty and perform does
    // nothing.
    button->perform();
    return true;
}

std::optional<KeyboardShortcut> buttonKeyboardShortcut(const Element& element) {
    // Follows child() down until it yields null and stops at the first press node, returning its
    // shortcut even when that is none.
    for (const Element* e = &element; e; e = e->child()) {
        if (const auto* press = dynamic_cast<const ButtonPressNode*>(&e->node()))
            return press->shortcut();
    }
    return std::nullopt;
}

} // namespace ui
