#pragma once
// The platform's one-line text field, bound to a string or to a value shown through a format
// style. A string is written on every keystroke; a value is parsed back from the typed text
// when editing ends (Return, or the field losing focus): empty text clears an optional value,
// text that does not parse leaves the value as it was and the field shows the value again.
// While the text is empty the field shows its prompt, or its title when it has no prompt.
// Return runs the `onSubmit` actions above the field; `.focused(...)` ties its focus to state.
//
//     ui::TextField("Name", name.binding(), ui::Text("Required"))
//     ui::TextField("Red", red.binding(), foundation::FloatingPointFormatStyle<double>()).onSubmit(apply)
//
// The field draws no bezel in the plain style; the automatic style (the default) puts it in a
// white box with a thin border.
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/TextInput.h"

#include <optional>
#include <string>

namespace ui {

enum class TextFieldStyle { automatic, plain, roundedBorder };

namespace env {
inline const EnvironmentKey<TextFieldStyle> textFieldStyle{"textFieldStyle", TextFieldStyle::automatic};
} // namespace env

/// Sets the style of the text fields inside `content`.
View textFieldStyle(const View& content, TextFieldStyle style);

class TextField final : public Component<TextField> {
  public:
    TextField(const LocalizedStringKey& titleKey, Binding<std::string> text,
              std::optional<Text> prompt = std::nullopt)
        : TextField(stringTextSource(std::move(text)), Text(titleKey), std::move(prompt)) {}
    TextField(const char* titleKey, Binding<std::string> text, std::optional<Text> prompt = std::nullopt)
        : TextField(LocalizedStringKey(titleKey), std::move(text), std::move(prompt)) {}
    static TextField verbatim(std::string title, Binding<std::string> text,
                              std::optional<Text> prompt = std::nullopt) {
        return TextField(stringTextSource(std::move(text)), Text::verbatim(std::move(title)),
                         std::move(prompt));
    }

    /// An optional value through a format style (`format.format(value)`, `format.parse(text)`).
    template <class Value, ParseableFormatStyle<Value> Format>
    TextField(const LocalizedStringKey& titleKey, Binding<std::optional<Value>> value, Format format,
              std::optional<Text> prompt = std::nullopt)
        : TextField(formattedTextSource(std::move(value), std::move(format)), Text(titleKey),
                    std::move(prompt)) {}
    /// A value through a format style; empty or unparsable text leaves it as it was.
    template <class Value, ParseableFormatStyle<Value> Format>
    TextField(const LocalizedStringKey& titleKey, Binding<Value> value, Format format,
              std::optional<Text> prompt = std::nullopt)
        : TextField(formattedTextSource(std::move(value), std::move(format)), Text(titleKey),
                    std::move(prompt)) {}

    /// Any source, with a label (whose text is the placeholder when there is no prompt).
    TextField(std::shared_ptr<const TextInputSource> source, Text label, std::optional<Text> prompt)
        : source_(std::move(source)), label_(std::move(label)), prompt_(std::move(prompt)) {}

    View body(Context& cx) const;

  private:
    std::shared_ptr<const TextInputSource> source_;
    Text label_;
    std::optional<Text> prompt_;
};

} // namespace ui
