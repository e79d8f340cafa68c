/*
 * Builds the picker around view state holding the hex text, which is seeded from the colour and
 * rewritten on each colour change. Depending on the style it adds a hex field whose Return runs
 * submit, and a colour well. The well's presented flag opens the colour editor in the kit's modal,
 * bound to the same colour and text.
 */
#include "trellis/colour/TrellisColorPicker.h"

#include "platform/views/controls/Button.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"
#include "trellis/colour/ColorPickerModalView.h"
#include "trellis/controls/TrellisCompactButtonStyle.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/values/TrellisTextField.h"
#include "trellis/windows/TrellisModalModifier.h"

#include <algorithm>

namespace {

/// The well's inner radii: the outer ones less its 4-point inset, never below zero.
ui::RectangleCornerRadii inset(const ui::RectangleCornerRadii& r) {
    // Example: a radius of 10 gives 6, and a radius of 3 gives 0 rather than -1.
    auto less = [](ui::CGFloat radius) { return std::max(radius - 4, ui::CGFloat(0)); };
    return {less(r.topLeading), less(r.bottomLeading), less(r.bottomTrailing), less(r.topTrailing)};
}

} // namespace

template <class F>
void TrellisColorPicker<F>::submit(const ui::Binding<ui::Color>& color,
                                   const ui::Binding<std::string>& text) {
    // Valid text sets the colour and is then rewritten from it, so accepted input always ends up
    // in toHex's form.
    if (const std::optional<ui::Color> parsed = colorFromHex(text.get())) {
        color.set(*parsed);
        text.set(toHex(*parsed));
    } else {
        // Unparsable text is discarded and the colour is left untouched.
        text.set(toHex(color.get()));
    }
}

template <class F>
ui::View TrellisColorPicker<F>::colorWell(ui::Context& cx, const ui::Binding<std::string>& text) const {
    // The 4-point inset matches the swatch's padding, so the swatch's corners follow the button's.
    const ui::RectangleCornerRadii radii = cx.environment(Key_trellisCompactButtonCornerRadii);
    auto presented = cx.state<bool>("isColorPickerPresented", false);
    const ui::Binding<ui::Color> color = color_;
    return ui::View(ui::Button(ui::UnevenRoundedRectangle(inset(radii), ui::CornerStyle::continuous)
                                   .fill(color.get())
                                   .padding(4),
                               [presented] { presented.toggle(); }))
        .buttonStyle(TrellisCompactButtonStyle())
        .modifier(trellisHorizontalPadding(0))
        .modifier(trellisAspectRatio(ui::CGFloat(1), ui::ContentMode::fit))
        .modifier(TrellisModalModifier(
            presented.binding(),
            [color, text]() -> ui::View {
                // The editor writes the picker's own colour and text bindings, so the field
                // follows edits made there at once.
                return ui::VStack(ui::VStackOptions{.alignment = ui::HorizontalAlignment::center},
                                  ui::ViewList{ColorPickerModalView(color, text, true)})
                    .frame(260, std::nullopt)
                    .padding(8);
            }))
        .modifier(trellisSheetCornerRadii(ui::RectangleCornerRadii(20, 16, 16, 20)));
}

template <class F> ui::View TrellisColorPicker<F>::body(ui::Context& cx) const {
    const ui::Binding<ui::Color> color = color_;
    // The initial text is computed only when the state is first created; after that, the onChange
    // below keeps it in step.
    auto text = cx.lazyState<std::string>("text", [&] { return toHex(color.get()); });
    const ui::Binding<std::string> textBinding = text.binding();

    ui::ViewList parts;
    if (style_.format) {
        // A nil from the field becomes empty text; the colour changes only when Return is pressed.
        const ui::Binding<std::optional<std::string>> optionalText(
            [text] { return std::optional<std::string>(text.get()); },
            [text](std::optional<std::string> next) { text.set(next.value_or(std::string())); });
        parts.push_back(
            ui::View(TrellisTextField(ui::LocalizedStringKey("Hex Color"), optionalText, *style_.format))
                .onSubmit([color, textBinding] { submit(color, textBinding); })
                .font(ui::Font::body().monospaced()));
    }
    if (style_.hasColorWell)
        parts.push_back(colorWell(cx, textBinding));

    // Any colour change replaces the text, including typing that has not yet been submitted.
    return ui::HStack({.alignment = ui::VerticalAlignment::center}, parts)
        .onChange<ui::Color>(color.get(),
                             [text](const ui::Color&, const ui::Color& now) { text.set(toHex(now)); });
}

// This explicit instantiation matches the header's extern declaration, so these member definitions
// are compiled here once.
template class TrellisColorPicker<StringFormatStyle>;
