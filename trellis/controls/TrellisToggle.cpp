/*
 * Builds a settings row from a Boolean binding and a title builder. The two factory functions wrap
 * a key or a verbatim string into a builder. `body` passes the switch and the title to
 * `TrellisCompose` as two closures.
 */
#include "trellis/controls/TrellisToggle.h"

#include "platform/views/controls/Toggle.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisCompose.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <string>

TrellisToggle::TrellisToggle(ui::Binding<bool> value, TrellisViewBuilder label)
    : value_(std::move(value)), label_(std::move(label)) {}

TrellisToggle TrellisToggle::withTitleKey(ui::LocalizedStringKey title, ui::Binding<bool> value) {
    return TrellisToggle(std::move(value),
                         [title = std::move(title)] { return ui::View(localizedKeyText(title)); });
}

TrellisToggle TrellisToggle::withTitle(std::string_view title, ui::Binding<bool> value) {
    // The `string_view` is copied into a `std::string`, because the closure is kept after the call
    // and the view may not outlive it.
    return TrellisToggle(std::move(value),
                         [title = std::string(title)] { return ui::View(ui::Text::verbatim(title)); });
}

ui::View TrellisToggle::body(ui::Context& cx) const {
    const TrellisComposeControlSize controlSize = cx.environment(Key_trellisComposeControlSize);
    // When `platformControlSize` yields no size, the switch falls back to small.
    const ui::ControlSize switchSize = platformControlSize(controlSize).value_or(ui::ControlSize::small);
    // The closures capture these copies rather than `this`, so they do not refer to the component.
    const ui::Binding<bool> value = value_;
    const TrellisViewBuilder label = label_;
    return TrellisCompose(
        ui::VerticalAlignment::center, std::nullopt,
        [value, switchSize] {
            // The empty key gives the toggle no title of its own; the title is drawn by the second
            // closure instead.
            return ui::View(ui::Toggle(ui::LocalizedStringKey(""), value))
                .labelsHidden()
                .toggleStyle(ui::AnyToggleStyle::switchStyle())
                .controlSize(switchSize);
        },
        [label] {
            return ui::View(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4},
                                       {callViewBuilderClosure(label)}));
        });
}
