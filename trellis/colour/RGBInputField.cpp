#include "trellis/colour/RGBInputField.h"

#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisViewBuilder.h"
#include "trellis/values/TrellisTextField.h"

RGBInputField RGBInputField::withTitleKey(const ui::LocalizedStringKey& titleKey, ui::Binding<double> value,
                                          ColorOfValue color) {
    return RGBInputField(
        std::move(value), [titleKey] { return ui::View(localizedKeyText(titleKey)); }, std::move(color));
}

foundation::FloatingPointFormatStyle<double> RGBInputField::numberFormat() {
    return foundation::FloatingPointFormatStyle<double>(foundation::Locale::autoupdatingCurrent())
        .precision(foundation::NumberPrecision::integerAndFractionLength({1, 3}, {0, 2}));
}

ui::View RGBInputField::body(ui::Context&) const {
    const ui::Binding<double> value = value_;
    // The field clears nothing: an emptied field leaves the component as it was.
    const ui::Binding<std::optional<double>> optionalValue(
        [value] { return std::optional<double>(value.get()); },
        [value](std::optional<double> next) {
            if (next)
                value.set(*next);
        });
    const ui::View field = TrellisTextField(ui::LocalizedStringKey(""), optionalValue, numberFormat());

    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                      {
                          callViewBuilderClosure(label_).foregroundStyle(ui::AnyShapeStyle::secondary()),
                          field,
                      });
}
