#pragma once
// The editing leaf under TextField and TextEditor: shows a text (or its prompt while empty),
// takes keyboard focus by a click, edits it with the keys of `EditableText`, draws the caret and
// the selection, and places the caret where it is clicked (a double click selects a word, a
// triple click everything; Shift-click and dragging extend the selection).
//
// What is edited comes from a `TextInputSource`: a string binding written on every edit, or a
// value shown through a format style and parsed back when editing ends (Return or losing
// focus). One-line inputs scroll sideways to keep the caret in sight; multi-line inputs wrap at
// their width and grow with their text.
#include "platform/views/core/Binding.h"
#include "platform/views/core/View.h"
#include "platform/views/input/Input.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace ui {

/// A selection in an edited text: byte offsets of the anchor and of the caret (equal for an
/// insertion point).
struct TextSelection {
    std::size_t anchor = 0;
    std::size_t caret = 0;
    static TextSelection insertionPoint(std::size_t offset) { return {offset, offset}; }
    std::size_t lowerBound() const { return anchor < caret ? anchor : caret; }
    std::size_t upperBound() const { return anchor < caret ? caret : anchor; }
    bool isInsertionPoint() const { return anchor == caret; }
    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

/// Where an input's text comes from and where its edits go.
class TextInputSource {
  public:
    virtual ~TextInputSource() = default;
    /// The text of the bound value as it is now.
    virtual std::string currentText() const = 0;
    /// After each edit, with the whole new text (string bindings write here).
    virtual void edited(const std::string& text) const = 0;
    /// When editing ends, with the text as typed (value bindings parse and write here).
    virtual void commit(const std::string& text) const = 0;
};

/// A format style that writes a value as text and reads it back (`parse` throws on bad text).
template <class Format, class Value>
concept ParseableFormatStyle = requires(const Format& format, const Value& value, const std::string& text) {
    { format.format(value) } -> std::convertible_to<std::string>;
    {Value(format.parse(text))};
};

/// A string binding, written on every edit.
std::shared_ptr<const TextInputSource> stringTextSource(Binding<std::string> text);

/// A value shown through `format` (`format.format(value)` gives its text) and parsed back with
/// `format.parse(text)` (which throws when the text means nothing) when editing ends. Empty text
/// clears an optional value; text that does not parse leaves the value as it was, and the
/// input shows the value's text again.
template <class Value, ParseableFormatStyle<Value> Format>
std::shared_ptr<const TextInputSource> formattedTextSource(Binding<std::optional<Value>> value,
                                                           Format format);
template <class Value, ParseableFormatStyle<Value> Format>
std::shared_ptr<const TextInputSource> formattedTextSource(Binding<Value> value, Format format);

struct TextInputOptions {
    std::shared_ptr<const TextInputSource> source;
    bool multiline = false;
    /// Shown, dimmed, while the text is empty.
    std::optional<std::string> prompt;
    /// Multi-line inputs: the selection, read and written while editing.
    std::optional<Binding<std::optional<TextSelection>>> selection;
    /// Multi-line inputs: the least height, whatever is offered.
    CGFloat minimumHeight = 0;
};

/// The editing leaf.
View TextInput(TextInputOptions options);

/// What an input's editor holds now (for tests and the kit): null when `element` is not a text
/// input's leaf.
struct TextInputSnapshot {
    std::string text;
    TextSelection selection;
    bool isFocused = false;
    /// An input method's composition, shown but not yet part of `text`.
    std::optional<MarkedText> marked;
};
std::optional<TextInputSnapshot> textInputSnapshot(const Element& element);

// ---- templates ---------------------------------------------------------------------------------

namespace detail {

std::string trimmedForParsing(const std::string& text);

template <class Value, class Format> class OptionalFormattedSource final : public TextInputSource {
  public:
    OptionalFormattedSource(Binding<std::optional<Value>> value, Format format)
        : value_(std::move(value)), format_(std::move(format)) {}
    std::string currentText() const override {
        const std::optional<Value> current = value_.get();
        return current ? std::string(format_.format(*current)) : std::string();
    }
    void edited(const std::string&) const override {}
    void commit(const std::string& text) const override {
        if (trimmedForParsing(text).empty())
            return value_.set(std::nullopt);
        try {
            value_.set(Value(format_.parse(text)));
        } catch (const std::exception&) {
            // Unparsable text keeps the value; the input shows its text again.
        }
    }

  private:
    Binding<std::optional<Value>> value_;
    Format format_;
};

template <class Value, class Format> class FormattedSource final : public TextInputSource {
  public:
    FormattedSource(Binding<Value> value, Format format)
        : value_(std::move(value)), format_(std::move(format)) {}
    std::string currentText() const override { return std::string(format_.format(value_.get())); }
    void edited(const std::string&) const override {}
    void commit(const std::string& text) const override {
        try {
            value_.set(Value(format_.parse(text)));
        } catch (const std::exception&) {
        }
    }

  private:
    Binding<Value> value_;
    Format format_;
};

} // namespace detail

template <class Value, ParseableFormatStyle<Value> Format>
std::shared_ptr<const TextInputSource> formattedTextSource(Binding<std::optional<Value>> value,
                                                           Format format) {
    return std::make_shared<detail::OptionalFormattedSource<Value, Format>>(std::move(value),
                                                                            std::move(format));
}

template <class Value, ParseableFormatStyle<Value> Format>
std::shared_ptr<const TextInputSource> formattedTextSource(Binding<Value> value, Format format) {
    return std::make_shared<detail::FormattedSource<Value, Format>>(std::move(value), std::move(format));
}

} // namespace ui
