#pragma once
// Button styles: how a button draws its label for its state. A style implements `makeBody` from
// the configuration (the button's label, whether it is pressed, its role); it runs inside the
// button's own view, so it can read the environment and keep view state through `cx`:
//
//     struct PillButtonStyle final : ui::ButtonStyle {
//         ui::View makeBody(ui::Context& cx, const ui::ButtonStyleConfiguration& c) const override {
//             auto hovering = cx.state<bool>("isHovering", false);
//             return c.label.padding(6).background(ui::Capsule().fill(
//                 c.isPressed ? ui::AnyShapeStyle::quaternary() : ui::AnyShapeStyle::quinary()))
//                 .onHover([=](bool h) { hovering.set(h); });
//         }
//     };
//     button.buttonStyle(PillButtonStyle());
//
// The platform's styles: `plain` (the label only, dimmed while pressed), `borderless` (the same
// for toolbar-like buttons), `bordered` (the push-button bezel: a light rounded bezel with a
// hairline edge and a soft shadow) and `borderedProminent` (filled with the tint, white label).
// Buttons without a style are bordered, as on the platform.
#include "platform/views/core/Context.h"
#include "platform/views/core/View.h"
#include "platform/views/input/Input.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class ButtonRole { cancel, destructive };

struct ButtonStyleConfiguration {
    View label;
    bool isPressed = false;
    std::optional<ButtonRole> role;
};

class ButtonStyle {
  public:
    virtual ~ButtonStyle() = default;
    virtual View makeBody(Context& cx, const ButtonStyleConfiguration& configuration) const = 0;
};

/// Any button style, held by reference; styles set once compare equal to themselves.
class AnyButtonStyle {
  public:
    template <class S>
    requires(std::derived_from<S, ButtonStyle>) AnyButtonStyle(S style)
        : style_(std::make_shared<const S>(std::move(style))) {}
    explicit AnyButtonStyle(std::shared_ptr<const ButtonStyle> style) : style_(std::move(style)) {}

    static AnyButtonStyle automatic();
    static AnyButtonStyle plain();
    static AnyButtonStyle borderless();
    static AnyButtonStyle bordered();
    static AnyButtonStyle borderedProminent();

    const ButtonStyle& style() const { return *style_; }
    friend bool operator==(const AnyButtonStyle& a, const AnyButtonStyle& b) { return a.style_ == b.style_; }

  private:
    std::shared_ptr<const ButtonStyle> style_;
};

struct PlainButtonStyle final : ButtonStyle {
    View makeBody(Context& cx, const ButtonStyleConfiguration& configuration) const override;
};
struct BorderlessButtonStyle final : ButtonStyle {
    View makeBody(Context& cx, const ButtonStyleConfiguration& configuration) const override;
};
struct BorderedButtonStyle final : ButtonStyle {
    View makeBody(Context& cx, const ButtonStyleConfiguration& configuration) const override;
};
struct BorderedProminentButtonStyle final : ButtonStyle {
    View makeBody(Context& cx, const ButtonStyleConfiguration& configuration) const override;
};

/// A key that triggers a button (stored with the button; see `Button`).
struct KeyboardShortcut {
    std::string key; // the character: "\r" for Return, "\x1b" for Escape
    ModifierFlags modifiers;
    /// Return: the default button of a window or sheet (drawn prominent by the bordered style).
    static KeyboardShortcut defaultAction() { return {"\r", {}}; }
    /// Escape: the button that cancels.
    static KeyboardShortcut cancelAction() { return {"\x1b", {}}; }
    friend bool operator==(const KeyboardShortcut&, const KeyboardShortcut&) = default;
};

namespace env {
inline const EnvironmentKey<AnyButtonStyle> buttonStyle{"buttonStyle", AnyButtonStyle::automatic()};
inline const EnvironmentKey<std::optional<KeyboardShortcut>> keyboardShortcut{
    "keyboardShortcut", std::optional<KeyboardShortcut>{}};
} // namespace env

/// The bezel metrics of a bordered button at a control size.
struct BezelMetrics {
    CGFloat height;
    CGFloat horizontalPadding;
    CGFloat cornerRadius;
    CGFloat fontSize; // the label's font size when no font is set
};
BezelMetrics bezelMetrics(ControlSize size);

} // namespace ui
