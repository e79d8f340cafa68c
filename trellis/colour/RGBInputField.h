#pragma once
// One labelled number field for a colour component on a 0...255 scale: the caption above, in
// the secondary style, and the kit's text field below, showing the component with up to two
// decimals (none for a whole value, at least one integer digit). Typed text is read back
// through the same number format and not clamped. From macOS 15 on, a firm press on the field
// opens a popover with the kit's stepper over the same component, whose prominent marks take
// the colour `color` gives for their value (the colour the component would make with the
// other components); before 15 the field is shown alone.
//
//     RGBInputField::withTitleKey("Red", red.binding(), [=](double v) { return colourWithRed(v); })
#include "platform/foundation/FloatingPointFormatStyle.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/drawing/Color.h"

#include <functional>
#include <optional>

class RGBInputField final : public ui::Component<RGBInputField> {
  public:
    using ColorOfValue = std::function<std::optional<ui::Color>(double)>;

    RGBInputField(ui::Binding<double> value, std::function<ui::View()> label, ColorOfValue color)
        : value_(std::move(value)), label_(std::move(label)), color_(std::move(color)) {}
    /// The caption is the text of a localised key.
    static RGBInputField withTitleKey(const ui::LocalizedStringKey& titleKey, ui::Binding<double> value,
                                      ColorOfValue color);

    ui::View body(ui::Context& cx) const;

    /// The field's number format, for the current locale.
    static foundation::FloatingPointFormatStyle<double> numberFormat();

    /// The stepper the firm-press popover holds (macOS 15 and later): the component from 0 to
    /// 255 in steps of 5, its prominent marks in the colour `color` gives for them.
    ui::View stepper() const;

  private:
    ui::View withStepperPopover(ui::View field) const;

    ui::Binding<double> value_;
    std::function<ui::View()> label_;
    ColorOfValue color_;
};
