/*
 * Builds the field from the caption closure and the kit's text field, bound through an optional
 * adapter and formatted by numberFormat. On macOS 15 and later the field is wrapped in a
 * force-touch popover holding stepper().
 */
#include "trellis/colour/RGBInputField.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisViewBuilder.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/values/TrellisStepper.h"
#include "trellis/values/TrellisTextField.h"
#include "trellis/windows/TrellisPopoverModifier.h"

RGBInputField RGBInputField::withTitleKey(const ui::LocalizedStringKey& titleKey, ui::Binding<double> value,
                                          ColorOfValue color) {
    return RGBInputField(
        std::move(value), [titleKey] { return ui::View(localizedKeyText(titleKey)); }, std::move(color));
}

foundation::FloatingPointFormatStyle<double> RGBInputField::numberFormat() {
    // Integer digits 1 to 3 and fraction digits 0 to 2: 255 shows as "255", 12.5 as "12.5" and 0.5
    // as "0.5".
    return foundation::FloatingPointFormatStyle<double>(foundation::Locale::autoupdatingCurrent())
        .precision(foundation::NumberPrecision::integerAndFractionLength({1, 3}, {0, 2}));
}

ui::View RGBInputField::body(ui::Context&) const {
    const ui::Binding<double> value = value_;
    // The field clears nothing: an emptied field leaves the component as it was.
    const ui::Binding<std::optional<double>> optionalValue(
        [value] { return std::optional<double>(value.get()); },
        [value](std::optional<double> next) {
            // Only a parsed number reaches the component; the getter always wraps the current
            // value, so the field never sees an empty value from this side.
            if (next)
                value.set(*next);
        });
    ui::View field = TrellisTextField(ui::LocalizedStringKey(""), optionalValue, numberFormat());
    // The version is checked on each render; earlier systems get the plain field.
    if (foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(15))
        field = withStepperPopover(std::move(field));

    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                      {
                          callViewBuilderClosure(label_).foregroundStyle(ui::AnyShapeStyle::secondary()),
                          field,
                      });
}

ui::View RGBInputField::stepper() const {
    // The feedback closure gives the alignment haptic pattern for every value, whatever it is.
    TrellisStepperOptions<double> options{
        .allowsDragging = true,
        .indicatorSpacing = 20,
        .maxSize = 70,
        .margin = 8,
        .hasHierarchy = true,
        .hasMask = true,
        .hasBlur = true,
        .prominentIndicators = {.color = color_},
        .feedback =
            [](double) { return std::optional(appkit::HapticFeedbackManager::FeedbackPattern::alignment); },
        .onRoundedValueChange = nullptr,
    };
    // The stepper edits the same binding as the field, so a change made in either one shows in
    // both.
    return ui::View(TrellisStepper<double>(value_, TrellisStepperSource<double>::finiteContinuous(0, 255, 5),
                                           std::move(options)))
        .frame(135, 32)
        .padding(ui::EdgeSet::vertical(), 2)
        .modifier(trellisTintColor(ui::Color::primary()));
}

ui::View RGBInputField::withStepperPopover(ui::View field) const {
    // A firm press opens the stepper over the same component; resting the pointer does not.
    const RGBInputField self = *this;
    return field
        .modifier(TrellisPopoverModifier(ui::PopoverAttachmentAnchor::rect(), ui::Edge::top, 4,
                                         [self] { return self.stepper(); }))
        .modifier(trellisPopoverTrigger(TrellisPopoverTrigger::forceTouch(0.5)));
}
