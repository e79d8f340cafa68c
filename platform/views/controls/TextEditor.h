#pragma once
// The platform's multi-line text editor over a string binding: it wraps at its width, grows
// with its text and fills the height it is offered. Return types a line break. With a selection
// binding it reports the selection as the user moves it and follows the selection written to it.
//
//     ui::TextEditor(notes.binding())
//     ui::TextEditor(notes.binding(), selection.binding())
#include "platform/views/core/Component.h"
#include "platform/views/input/TextInput.h"

#include <optional>
#include <string>

namespace ui {

namespace env {
/// The least height of the text editors inside, text and all: an editor inside a vertical
/// scroll view (which offers no height) still fills a box this tall and takes clicks anywhere in it.
inline const EnvironmentKey<CGFloat> textEditorMinimumHeight{"textEditorMinimumHeight", 0.0};
} // namespace env

class TextEditor final : public Component<TextEditor> {
  public:
    explicit TextEditor(Binding<std::string> text) : text_(std::move(text)) {}
    TextEditor(Binding<std::string> text, Binding<std::optional<TextSelection>> selection)
        : text_(std::move(text)), selection_(std::move(selection)) {}

    View body(Context& cx) const;

  private:
    Binding<std::string> text_;
    std::optional<Binding<std::optional<TextSelection>>> selection_;
};

} // namespace ui
