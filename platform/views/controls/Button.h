#pragma once
// The platform button: a label that runs an action when clicked. Pressing shows the pressed
// state; the action runs when the pointer is released over the button (releasing elsewhere
// cancels). How it looks comes from the button style in the environment (ButtonStyle.h).
//
//     ui::Button("Grant Access", [=] { openFullDiskAccessSettings(); })
//         .buttonStyle(ui::AnyButtonStyle::borderedProminent())
//         .tint(ui::Color::orange())
//     ui::Button(ui::Image::system("arrow.clockwise"), [=] { refresh(); })
//     ui::Button(ui::ButtonRole::destructive, ui::Text("Delete"), [=] { remove(); })
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

class Button final : public Component<Button> {
  public:
    Button(View label, std::function<void()> action) : label_(std::move(label)), action_(std::move(action)) {}
    Button(std::optional<ButtonRole> role, View label, std::function<void()> action)
        : label_(std::move(label)), action_(std::move(action)), role_(role) {}
    /// A localised title.
    Button(const char* titleKey, std::function<void()> action);
    Button(const LocalizedStringKey& titleKey, std::function<void()> action);
    /// A localised title with a platform symbol beside it.
    Button(const LocalizedStringKey& titleKey, std::string systemImage, std::function<void()> action);
    /// A title shown as it is.
    static Button verbatim(std::string title, std::function<void()> action);

    View body(Context& cx) const;

  private:
    View label_;
    std::function<void()> action_;
    std::optional<ButtonRole> role_;
};

/// The keyboard shortcut of the button whose view an element shows (or of one it wraps).
std::optional<KeyboardShortcut> buttonKeyboardShortcut(const Element& element);

/// Runs the action of the first enabled button under `root` whose keyboard shortcut matches the
/// key-down `event` (Return for `defaultAction`, Escape for `cancelAction`); true when one ran.
/// A window calls it for key events no focused view handled.
bool performKeyboardShortcut(Element& root, const KeyEvent& event);

} // namespace ui
