/*
 * Implements the kit's numeric slider: a platform slider paired with a value box that can turn
 * into a text field, arranged by the layout in the environment. TrellisSliderFormat turns values
 * into text and back, and TrellisSliderStepping clamps values and works out arrow-key steps; body
 * uses both. The bound value can be written in three ways: by dragging the slider, by committing
 * the text field (clamped), and by up and down arrow keys, caught by an event monitor that is
 * installed only while the field is open. Per-control state keeps the field's draft value, the
 * previous value for the digit transition, and the hover, drag and measured-width flags that steer
 * the compact arrangement.
 */
#include "trellis/values/TrellisSlider.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/UUID.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/animation/ContentTransition.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/controls/Slider.h"
#include "platform/views/controls/TextField.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/input/SubmitAction.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisCompose.h"
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

using ui::CGFloat;

// Key codes the arrow-key stepping reacts to; any other key makes afterKey return nothing, and the
// monitor then passes the event on.
constexpr std::uint16_t upArrowKeyCode = 126;
constexpr std::uint16_t downArrowKeyCode = 125;
// Bits of the event's raw modifier flags that afterKey reads as shift and option.
constexpr std::uint64_t shiftFlag = 1u << 17;
constexpr std::uint64_t optionFlag = 1u << 19;
// Minimum height of the whole control in the non-compact layout; compact layouts set none.
constexpr CGFloat regularMinHeight = 70;
// Share of the measured control width that the compact row may take: a control 300 points wide
// gets a row at most 210 points wide.
constexpr double composeShare = 0.7;

} // namespace

// ---- format and stepping ------------------------------------------------------------------------

template <std::floating_point V> TrellisSliderFormat<V> TrellisSliderFormat<V>::number(int fractionDigits) {
    // A negative digit count is treated as 0, so number(-2) formats like number(0).
    const int digits = std::max(0, fractionDigits);
    // %.*f rounds to `digits` places, so with 2 digits 3.14159 is shown as "3.14".
    return {[digits](V v) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%.*f", digits, double(v));
                std::string text = buffer;
                // Rounding can leave a sign on zero: -0.004 with 2 digits prints "-0.00". Because
                // strtod reads that text back as zero, the minus is dropped and "0.00" is shown.
                if (text.starts_with("-") && std::strtod(text.c_str(), nullptr) == 0)
                    text.erase(0, 1); // no "-0"
                return text;
            },
            [](const std::string& text) -> std::optional<V> {
                // Spaces around the number are accepted, so " 2.5 " parses to 2.5.
                const char* begin = text.c_str();
                while (*begin == ' ')
                    ++begin;
                char* end = nullptr;
                const double parsed = std::strtod(begin, &end);
                // If nothing was consumed there is no number at all, as with an empty string or
                // "abc".
                if (end == begin)
                    return std::nullopt;
                while (*end == ' ')
                    ++end;
                // Leftover characters reject the text, so "2.5x" gives no value. Non-finite
                // results such as "inf", "nan" or an overflowing "1e999" are rejected too, even
                // though strtod reads them.
                if (*end != '\0' || !std::isfinite(parsed))
                    return std::nullopt;
                // Parsing always goes through double, even when V is float.
                return V(parsed);
            }};
}

// Each bound applies only when its flag is set. With bounds 0 to 10 and both flags, 12 gives 10
// and -3 gives 0; with only clampsUpper, -3 stays -3.
template <std::floating_point V> V TrellisSliderStepping<V>::clamped(V value) const {
    if (clampsLower && clampsUpper)
        return std::min(upperBound, std::max(lowerBound, value));
    if (clampsUpper)
        return std::min(upperBound, value);
    if (clampsLower)
        return std::max(lowerBound, value);
    return value;
}

// Returns the value that one arrow press leads to. For keys other than up and down it returns no
// value, which tells the key monitor to let the event through.
template <std::floating_point V>
std::optional<V> TrellisSliderStepping<V>::afterKey(V value, std::uint16_t keyCode,
                                                    std::uint64_t modifierFlags) const {
    if (keyCode != upArrowKeyCode && keyCode != downArrowKeyCode)
        return std::nullopt;
    const bool shift = modifierFlags & shiftFlag, option = modifierFlags & optionFlag;
    // Shift alone moves ten units and option alone a tenth of a unit; both or neither move one.
    // With step 0.5 and shift, up from 2 gives 7.
    const V factor = shift && !option ? V(10) : option && !shift ? V(0.1) : V(1);
    // Without a step the unit is 1.
    const V unit = step.value_or(V(1));
    const V moved = keyCode == upArrowKeyCode ? value + unit * factor : value - unit * factor;
    // Arrow results are clamped the same way as typed values, so arrows never pass a clamped
    // bound.
    return clamped(moved);
}

/// The slider's format as the platform text field reads it: a parse that fails throws.
template <std::floating_point V> struct ThrowingFormat {
    TrellisSliderFormat<V> style;
    std::string format(V v) const { return style.format(v); }
    // The text field is given this adapter, so an unparsable entry makes parse throw instead of
    // returning an empty optional.
    V parse(const std::string& text) const {
        if (const auto v = style.parse(text))
            return *v;
        throw std::invalid_argument("not a number: " + text);
    }
};

// ---- shared pieces ------------------------------------------------------------------------------

ui::View trellisMonospaced(ui::View view) {
    // Replaces whatever font the environment holds with its monospaced form for this subtree.
    return view.transformEnvironment<ui::Font>(ui::env::font,
                                               [](ui::Font& font) { font = font.monospaced(); });
}

// Wraps the already-built views in the closures that TrellisCompose takes, centred vertically.
ui::View trellisSliderRow(ui::View content, ui::View label) {
    return TrellisCompose(
        ui::VerticalAlignment::center, std::nullopt, [content] { return content; },
        [label] { return label; });
}

// ---- the control --------------------------------------------------------------------------------

template <std::floating_point V>
TrellisSlider<V>::TrellisSlider(ui::Binding<V> value, V lowerBound, V upperBound, std::optional<V> step,
                                TrellisSliderFormat<V> format, bool clampsUpper, bool clampsLower,
                                ContentBuilder content, ui::View label)
    : value_(std::move(value)), lower_(lowerBound), upper_(upperBound), step_(step),
      format_(std::move(format)), clampsUpper_(clampsUpper), clampsLower_(clampsLower),
      content_(std::move(content)), label_(std::move(label)) {}

// Turns the optional prefix and suffix into a content builder and delegates to the main
// constructor.
template <std::floating_point V>
TrellisSlider<V>::TrellisSlider(ui::Binding<V> value, V lowerBound, V upperBound, std::optional<V> step,
                                TrellisSliderFormat<V> format, bool clampsUpper, bool clampsLower,
                                std::optional<ui::Text> prefix, std::optional<ui::Text> suffix,
                                ui::View label)
    : TrellisSlider(std::move(value), lowerBound, upperBound, step, std::move(format), clampsUpper,
                    clampsLower, prefixSuffixContent(std::move(prefix), std::move(suffix)),
                    std::move(label)) {}

// The title is shown verbatim, without a localization lookup.
template <std::floating_point V>
TrellisSlider<V> TrellisSlider<V>::titled(std::string title, ui::Binding<V> value, V lowerBound, V upperBound,
                                          std::optional<V> step, TrellisSliderFormat<V> format,
                                          bool clampsUpper, bool clampsLower, std::optional<ui::Text> prefix,
                                          std::optional<ui::Text> suffix) {
    return TrellisSlider(std::move(value), lowerBound, upperBound, step, std::move(format), clampsUpper,
                         clampsLower, std::move(prefix), std::move(suffix),
                         ui::Text::verbatim(std::move(title)));
}

// The title is looked up as a localized string key.
template <std::floating_point V>
TrellisSlider<V> TrellisSlider<V>::titled(const ui::LocalizedStringKey& titleKey, ui::Binding<V> value,
                                          V lowerBound, V upperBound, std::optional<V> step,
                                          TrellisSliderFormat<V> format, bool clampsUpper, bool clampsLower,
                                          std::optional<ui::Text> prefix, std::optional<ui::Text> suffix) {
    return TrellisSlider(std::move(value), lowerBound, upperBound, step, std::move(format), clampsUpper,
                         clampsLower, std::move(prefix), std::move(suffix), ui::Text(titleKey));
}

template <std::floating_point V>
typename TrellisSlider<V>::ContentBuilder
TrellisSlider<V>::prefixSuffixContent(std::optional<ui::Text> prefix, std::optional<ui::Text> suffix) {
    // The builder lays out prefix, value view and suffix in a row with no spacing, with the prefix
    // and suffix set monospaced. A missing prefix or suffix is simply left out.
    return [prefix = std::move(prefix), suffix = std::move(suffix)](ui::View valueView) {
        ui::ViewList parts;
        if (prefix)
            parts.push_back(trellisMonospaced(*prefix));
        parts.push_back(std::move(valueView));
        if (suffix)
            parts.push_back(trellisMonospaced(*suffix));
        return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0}, std::move(parts));
    };
}

template <std::floating_point V> ui::View TrellisSlider<V>::body(ui::Context& cx) const {
    // The environment is read once per body. A disabled control is shown at half opacity below,
    // and the layout picks one of three arrangements.
    const bool isEnabled = cx.environment(ui::env::isEnabled);
    const ui::Animation animation = cx.environment(Key_trellisAnimation);
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    const TrellisSliderLayout layout = cx.environment(Key_trellisSliderLayout);

    // The binding is copied so that closures which outlive this call can capture it by value.
    const ui::Binding<V> value = value_;
    // internalValue is the draft that the text field edits. It starts from the bound value and
    // reaches the binding only through commit, so typing does not move the slider.
    auto internalValue = cx.lazyState<V>("internalValue", [&] { return value_.get(); });
    // lastValue trails the bound value; the digit transition compares against it to pick its
    // direction.
    auto lastValue = cx.lazyState<V>("lastValue", [&] { return value_.get(); });
    auto isTextBoxVisible = cx.state<bool>("isTextBoxVisible", false);
    // isSliderHovering follows the pointer at once; isSliderDebouncedHovering is its delayed copy,
    // fed by booleanThrottleDebounced at the end of body.
    auto isSliderHovering = cx.state<bool>("isSliderHovering", false);
    auto isSliderDebouncedHovering = cx.state<bool>("isSliderDebouncedHovering", false);
    auto isSliderEditing = cx.state<bool>("isSliderEditing", false);
    // Width of the whole control as measured by onSizeChange at the end of body; compact rows are
    // capped at composeShare of it.
    auto composeWidth = cx.state<CGFloat>("composeWidth", 0);
    auto isFieldFocused = cx.state<bool>("isFieldFocused", false);
    // The monitor's key lives as long as the control: a key made anew with every value of the
    // view would lose track of a monitor installed under an earlier one.
    auto monitorKey = cx.lazyState<std::string>("monitorKey", [] { return foundation::UUID().uuidString(); });
    const ui::AnyHashable key(monitorKey.get());

    // The bound value for this body. It drives the shown text, the animations and the onChange
    // handlers below.
    const V current = value_.get();
    // stepping and format are copied so the commit and key-monitor closures keep them after body
    // returns.
    const TrellisSliderStepping<V> stepping = this->stepping();
    const TrellisSliderFormat<V> format = format_;

    // ---- the slider piece ---------------------------------------------------------------------
    const ui::Binding<double> sliderValue([value] { return double(value.get()); },
                                          [value, isTextBoxVisible](double v) {
                                              // The platform slider works in double, so its writes
                                              // are narrowed to V. Any drag also hides an open
                                              // text field.
                                              value.set(V(v));
                                              isTextBoxVisible.set(false); // dragging closes the field
                                          });
    // Bounds and step are passed to the slider as double. The editing callback records whether a
    // drag is in progress, and hover is tracked on the wrapping group.
    const ui::View slider =
        ui::Group({ui::Slider(sliderValue, double(lower_), double(upper_),
                              step_ ? std::optional<double>(double(*step_)) : std::nullopt,
                              [isSliderEditing](bool editing) { isSliderEditing.set(editing); })})
            .onHover([isSliderHovering](bool hovering) { isSliderHovering.set(hovering); });

    // ---- the text box piece -------------------------------------------------------------------
    auto commit = [value, internalValue, isTextBoxVisible, stepping, animationFast] {
        // Clamps the draft, stores it, then reads the binding back into the draft so the field
        // agrees with what was stored. For example, typing 15 with an upper clamp of 10 stores 10
        // and the draft becomes 10.
        value.set(stepping.clamped(internalValue.get()));
        internalValue.set(value.get());
        // Closing the field changes isTextBoxVisible, which fires the onChange on textBox that
        // removes the key monitor.
        ui::withAnimation(animationFast, [&] { isTextBoxVisible.set(false); });
    };
    ui::View valueView;
    // While the field is closed, the value is a plain button showing the formatted number; while
    // it is open, an editable field.
    if (!isTextBoxVisible.get()) {
        // The numeric transition gets current > lastValue, so its direction depends on whether the
        // value rose since lastValue was last updated.
        const ui::View shown = trellisMonospaced(ui::Text::verbatim(format.format(current))
                                                     .contentTransition(ui::ContentTransition::numericText(
                                                         /*countsDown:*/ current > lastValue.get()))
                                                     .multilineTextAlignment(ui::TextAlignment::trailing));
        // A tap toggles the field and asks for focus in the same animated transaction.
        valueView = ui::Button(shown, [isTextBoxVisible, isFieldFocused, animationFast] {
                        ui::withAnimation(animationFast, [&] {
                            isTextBoxVisible.set(!isTextBoxVisible.get());
                            isFieldFocused.set(true);
                        });
                    }).buttonStyle(ui::AnyButtonStyle::plain());
    } else {
        // The field edits the draft through ThrowingFormat. Its label is hidden and a negative
        // leading padding of 4 points pulls it toward the leading edge.
        const ui::View field =
            ui::textFieldStyle(
                ui::TextField(ui::LocalizedStringKey(""), internalValue.binding(), ThrowingFormat<V>{format})
                    .labelsHidden(),
                ui::TextFieldStyle::plain)
                .focused(isFieldFocused.binding())
                .multilineTextAlignment(ui::TextAlignment::trailing)
                .padding(ui::EdgeSet::leading(), -4);
        // Both submitting and losing focus commit, so moving focus elsewhere also stores the
        // clamped draft.
        valueView = trellisMonospaced(field).onSubmit(commit).template onChange<bool>(
            isFieldFocused.get(), [commit](const bool&, const bool& focused) {
                if (!focused)
                    commit();
            });
    }
    // Both closures capture the stable key, so a monitor installed during one body is removed by a
    // later one.
    auto removeMonitor = [key] { EventMonitorManager::shared().removeMonitor(key); };
    // While installed, the monitor offers each key-down to afterKey. An up or down arrow sets the
    // stepped value and swallows the event by returning nothing; any other key is returned so it
    // passes on.
    auto installMonitor = [key, value, stepping] {
        EventMonitorManager::shared().addMonitor(
            key, appkit::EventTypeMask::keyDown(),
            [value, stepping](const appkit::Event& event) -> std::optional<appkit::Event> {
                const auto next =
                    stepping.afterKey(value.get(), event.keyCode(), event.modifierFlags().rawValue);
                if (!next)
                    return event;
                value.set(*next);
                return std::nullopt;
            });
    };
    // The content builder receives the value view wrapped in a group. The capsule fill is stronger
    // while the field is open.
    const ui::View textBox =
        ui::HStack({.alignment = ui::VerticalAlignment::center}, {content_(ui::Group({valueView}))})
            .frame({.maxWidth = ui::infinity})
            .padding(4)
            .padding(ui::EdgeSet::horizontal(), 4)
            .background(
                ui::Capsule(ui::CornerStyle::continuous).strokeBorder(ui::AnyShapeStyle::quaternary(), 1))
            .background(ui::Capsule(ui::CornerStyle::continuous)
                            .fill(isTextBoxVisible.get() ? ui::AnyShapeStyle::quinary()
                                                         : ui::AnyShapeStyle::quinary().opacity(0.5)))
            .clipShape(ui::Capsule(ui::CornerStyle::continuous))
            .template onChange<bool>(isTextBoxVisible.get(),
                                     [installMonitor, removeMonitor](const bool&, const bool& visible) {
                                         // The key monitor exists only while the field is visible.
                                         // onDisappear also removes it, so a control that leaves
                                         // with its field open does not leave a monitor behind.
                                         if (visible)
                                             installMonitor();
                                         else
                                             removeMonitor();
                                     })
            .onDisappear(removeMonitor)
            .opacity(isEnabled ? 1 : 0.5)
            .template onChange<V>(current, [lastValue](const V&, const V& newValue) {
                // lastValue is updated on a later main-queue turn, so the body for the new value
                // still compares against the old one when choosing the transition's direction.
                dispatch::DispatchQueue::main().async([lastValue, newValue] { lastValue.set(newValue); });
            });

    // ---- the arrangement ----------------------------------------------------------------------
    ui::View arrangement;
    // Any non-compact layout shows a row of label and value box above a slider that spans the
    // width. Compact layouts put the slider and box in one row, capped at composeShare of the
    // measured width and aligned to the trailing edge.
    const auto* compact = layout.asCompact();
    // A compact layout may fix the box's width; without one, the box takes its ideal width.
    const std::optional<CGFloat> boxWidth = compact ? compact->textBoxWidth : std::nullopt;
    const CGFloat rowWidth = composeWidth.get() * composeShare;
    if (!compact) {
        // The non-compact row uses the inline compose style, and the slider is inset by the
        // environment's horizontal padding.
        arrangement = ui::Group({trellisSliderRow(textBox.fixedSize(), label_)
                                     .modifier(trellisComposeStyle(TrellisComposeStyle::inline_)),
                                 slider.padding(ui::EdgeSet::horizontal(), horizontalPadding)});
    } else if (!compact->moveTextBoxToLeadingOnDrag) {
        const ui::View row = ui::HStack({.alignment = ui::VerticalAlignment::center},
                                        {slider, textBox.frame(boxWidth, std::nullopt).fixedSize()})
                                 .frame({.maxWidth = rowWidth, .alignment = ui::Alignment::trailing()});
        arrangement =
            trellisSliderRow(row, label_).modifier(trellisComposeStyle(TrellisComposeStyle::inline_));
    } else {
        // While the debounced hover or a drag is on, the box leaves the row and takes the label's
        // place, and the compose style switches to regular. Otherwise the box sits after the
        // slider and the label shows.
        const bool active = isSliderDebouncedHovering.get() || isSliderEditing.get();
        ui::ViewList rowParts{slider};
        if (!active)
            rowParts.push_back(
                textBox.frame(boxWidth, std::nullopt)
                    .fixedSize()
                    .transition(
                        ui::AnyTransition::move(ui::Edge::trailing).combined(ui::AnyTransition::opacity())));
        const ui::View row = ui::HStack({.alignment = ui::VerticalAlignment::center}, rowParts)
                                 .frame({.maxWidth = rowWidth, .alignment = ui::Alignment::trailing()});
        // As `active` flips, the box slides out toward the trailing edge and comes in from the
        // leading edge, fading both ways.
        const ui::View label =
            active
                ? textBox.frame(boxWidth, std::nullopt)
                      .fixedSize()
                      .transition(
                          ui::AnyTransition::move(ui::Edge::leading).combined(ui::AnyTransition::opacity()))
                : label_;
        arrangement = trellisSliderRow(row, label)
                          .modifier(trellisComposeStyle(active ? TrellisComposeStyle::regular
                                                               : TrellisComposeStyle::inline_));
    }

    // Only non-compact layouts get regularMinHeight. Each animation is keyed to one value, so a
    // change in the value or any of the four flags animates the layout. The debounced hover turns
    // true after 0.5 seconds of resting, turns false at once, holds back 0.25 seconds after each
    // change, and reports nothing on appearing. The final onChange keeps the draft in step with
    // outside changes, so the field opens on the current value.
    return ui::VStack({.alignment = ui::HorizontalAlignment::center}, {arrangement})
        .frame({.minHeight = compact ? std::nullopt : std::optional<CGFloat>(regularMinHeight)})
        .animation(animation, ui::AnyHashable(double(current)))
        .animation(animation, ui::AnyHashable(isTextBoxVisible.get()))
        .animation(animation, ui::AnyHashable(isSliderHovering.get()))
        .animation(animation, ui::AnyHashable(isSliderDebouncedHovering.get()))
        .animation(animation, ui::AnyHashable(isSliderEditing.get()))
        .modifier(booleanThrottleDebounced(
            isSliderHovering.get(), false, 0.5, 0, 0.25,
            [isSliderDebouncedHovering](bool debounced) { isSliderDebouncedHovering.set(debounced); }))
        .onSizeChange([composeWidth](ui::Size size) { composeWidth.set(size.width); })
        .template onChange<V>(current,
                              [internalValue](const V&, const V& newValue) { internalValue.set(newValue); });
}

// The templates are defined in this file, so only the double and float forms are available to
// other files.
template struct TrellisSliderFormat<double>;
template struct TrellisSliderFormat<float>;
template struct TrellisSliderStepping<double>;
template struct TrellisSliderStepping<float>;
template class TrellisSlider<double>;
template class TrellisSlider<float>;
