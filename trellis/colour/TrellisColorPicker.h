#pragma once
// The kit's colour control: a hex text field for the colour and, beside it, a colour well (a
// small swatch button) that opens the colour editor in the kit's modal. The style chooses which
// of the two are shown and how the hex text is formatted and parsed.
//
//     TrellisColorPicker(tint.binding(),
//                        TrellisColorPickerStyle<StringFormatStyle>::withColorWell(
//                            StringFormatStyle::Strategy::hex(StringFormatStyle::HexStrategy::uppercased())))
//
// Text and colour stay in step: every change of the colour (from the editor, the caller or a
// submitted text) rewrites the text as "#RRGGBB"; pressing Return in the field reads the text
// as a hex colour and sets it, or, when it is no colour, puts back the current colour's text.
// The hex text has no alpha, and a parsed colour is opaque.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/Color.h"
#include "trellis/foundation/StringFormatStyle.h"

#include <concepts>
#include <optional>
#include <string>

/// Which parts of the colour picker are shown, and the hex text's format (a format style from
/// text to text that also parses text).
template <class F> struct TrellisColorPickerStyle {
    /// How the field shows and parses the hex text; none: no text field.
    std::optional<F> format;
    bool hasColorWell = true;

    TrellisColorPickerStyle(std::optional<F> formatStyle, bool colorWell)
        : format(std::move(formatStyle)), hasColorWell(colorWell) {}
    /// The field with `formatStyle`, and the well.
    explicit TrellisColorPickerStyle(F formatStyle) : format(std::move(formatStyle)), hasColorWell(true) {}

    /// The well alone.
    static TrellisColorPickerStyle colorWell() requires std::same_as<F, StringFormatStyle> {
        return {std::nullopt, true};
    }
    /// The field alone, with `formatStyle`.
    static TrellisColorPickerStyle
    textField(StringFormatStyle formatStyle) requires std::same_as<F, StringFormatStyle> {
        return {std::move(formatStyle), false};
    }
    /// The field alone, formatting with `strategy`.
    static TrellisColorPickerStyle
    textField(StringFormatStyle::Strategy strategy) requires std::same_as<F, StringFormatStyle> {
        return {StringFormatStyle(std::move(strategy)), false};
    }
    /// The field formatting with `strategy`, and the well.
    static TrellisColorPickerStyle
    withColorWell(StringFormatStyle::Strategy strategy) requires std::same_as<F, StringFormatStyle> {
        return {StringFormatStyle(std::move(strategy)), true};
    }
};

template <class F> class TrellisColorPicker final : public ui::Component<TrellisColorPicker<F>> {
  public:
    TrellisColorPicker(ui::Binding<ui::Color> color, TrellisColorPickerStyle<F> style)
        : color_(std::move(color)), style_(std::move(style)) {}

    ui::View body(ui::Context& cx) const;

    /// What Return in the field does with `text`: the colour it reads as is set and its text
    /// normalised; text that is no colour is replaced by the current colour's text.
    static void submit(const ui::Binding<ui::Color>& color, const ui::Binding<std::string>& text);

  private:
    ui::View colorWell(ui::Context& cx, const ui::Binding<std::string>& text) const;

    ui::Binding<ui::Color> color_;
    TrellisColorPickerStyle<F> style_;
};

extern template class TrellisColorPicker<StringFormatStyle>;
