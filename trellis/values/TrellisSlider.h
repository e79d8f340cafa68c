#pragma once
// The kit's row control for a number in a closed range: the platform slider beside a small
// capsule, the text box, that shows the value formatted by a format style (its digits rolling
// with a numeric content transition as the value changes). Clicking the text box turns it into a
// one-line text field; the typed value is parsed by the same format style, clamped to the range
// as the two clamp flags say and written back when editing ends (Return, or the focus leaving);
// text that does not parse keeps the value. While it is open the up and
// down arrow keys step the value (ten times faster with Shift, ten times finer with Option)
// through a key-down monitor in the kit's `EventMonitorManager`. An optional leading and
// trailing text (a unit, a sign) can stand around the value. Where the label, the slider and the
// text box stand follows `trellisSliderLayout`:
//
//     TrellisSlider<double>::titled("Opacity", opacity.binding(), 0, 100, 5,
//                                   TrellisSliderFormat<double>::number(0), true, true,
//                                   std::nullopt, ui::Text::verbatim(" %"))
//         .modifier(trellisSliderLayout(TrellisSliderLayout::compact(60, false)))
//
// `regular`: label and text box on one row, the slider on a second row, at least 70 points
// tall. `compact`: one row, the slider and the text box side by side taking at most 70 % of the
// width at the trailing side; with `moveTextBoxToLeadingOnDrag` the text box moves into the
// label's place while the pointer rests on the slider (0.5 s) or the slider is dragged.
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/drawing/Text.h"

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

/// How the text box shows a value and reads typed text back (a parseable format style).
template <std::floating_point V> struct TrellisSliderFormat {
    std::function<std::string(V)> format;
    /// None when the text is not a value.
    std::function<std::optional<V>(const std::string&)> parse;

    /// Decimal numbers with `fractionDigits` digits after the point.
    static TrellisSliderFormat number(int fractionDigits);
    /// Any format style with `format(V)` and a `parse(text)` that returns the value or throws.
    template <class Style> static TrellisSliderFormat of(Style style) {
        return {[style](V v) { return std::string(style.format(v)); },
                [style](const std::string& text) -> std::optional<V> {
                    try {
                        return V(style.parse(text));
                    } catch (const std::exception&) {
                        return std::nullopt;
                    }
                }};
    }
};

/// What an arrow key does to a slider's value while its text box is open, given the key's code
/// and modifier flags (the raw bits of the platform's flags). None: the key is not an arrow
/// that steps the value.
template <std::floating_point V> struct TrellisSliderStepping {
    std::optional<V> step;
    bool clampsUpper = false, clampsLower = false;
    V lowerBound{}, upperBound{};

    /// The value after the key: `value` plus or minus the step (1 without one) times 10 with
    /// Shift, 0.1 with Option, 1 with neither or both; then clamped as the flags say.
    std::optional<V> afterKey(V value, std::uint16_t keyCode, std::uint64_t modifierFlags) const;
    /// `value` kept at or below the upper bound and at or above the lower one, as the flags say.
    V clamped(V value) const;
};

template <std::floating_point V> class TrellisSlider final : public ui::Component<TrellisSlider<V>> {
  public:
    using ContentBuilder = std::function<ui::View(ui::View valueView)>;

    /// The full form: the text box shows `content` of the value view, beside `label`.
    TrellisSlider(ui::Binding<V> value, V lowerBound, V upperBound, std::optional<V> step,
                  TrellisSliderFormat<V> format, bool clampsUpper, bool clampsLower, ContentBuilder content,
                  ui::View label);
    /// A leading and a trailing text around the value, in the fixed-width design.
    TrellisSlider(ui::Binding<V> value, V lowerBound, V upperBound, std::optional<V> step,
                  TrellisSliderFormat<V> format, bool clampsUpper, bool clampsLower,
                  std::optional<ui::Text> prefix, std::optional<ui::Text> suffix, ui::View label);
    /// Labelled with a string shown as it is.
    static TrellisSlider titled(std::string title, ui::Binding<V> value, V lowerBound, V upperBound,
                                std::optional<V> step, TrellisSliderFormat<V> format, bool clampsUpper,
                                bool clampsLower, std::optional<ui::Text> prefix = std::nullopt,
                                std::optional<ui::Text> suffix = std::nullopt);
    /// Labelled with a localised key.
    static TrellisSlider titled(const ui::LocalizedStringKey& titleKey, ui::Binding<V> value, V lowerBound,
                                V upperBound, std::optional<V> step, TrellisSliderFormat<V> format,
                                bool clampsUpper, bool clampsLower,
                                std::optional<ui::Text> prefix = std::nullopt,
                                std::optional<ui::Text> suffix = std::nullopt);

    /// Labelled with a string shown as it is, the text box showing `content` of the value view.
    static TrellisSlider titled(std::string title, ui::Binding<V> value, V lowerBound, V upperBound,
                                std::optional<V> step, TrellisSliderFormat<V> format, bool clampsUpper,
                                bool clampsLower, ContentBuilder content) {
        return TrellisSlider(std::move(value), lowerBound, upperBound, step, std::move(format), clampsUpper,
                             clampsLower, std::move(content), ui::Text::verbatim(std::move(title)));
    }
    /// Labelled with a localised key, the text box showing `content` of the value view.
    static TrellisSlider titled(const ui::LocalizedStringKey& titleKey, ui::Binding<V> value, V lowerBound,
                                V upperBound, std::optional<V> step, TrellisSliderFormat<V> format,
                                bool clampsUpper, bool clampsLower, ContentBuilder content) {
        return TrellisSlider(std::move(value), lowerBound, upperBound, step, std::move(format), clampsUpper,
                             clampsLower, std::move(content), ui::Text(titleKey));
    }
    /// A title written as a literal is a localised key, as with `ui::Text`.
    static TrellisSlider titled(const char* titleKey, ui::Binding<V> value, V lowerBound, V upperBound,
                                std::optional<V> step, TrellisSliderFormat<V> format, bool clampsUpper,
                                bool clampsLower, ContentBuilder content) {
        return titled(ui::LocalizedStringKey(titleKey), std::move(value), lowerBound, upperBound, step,
                      std::move(format), clampsUpper, clampsLower, std::move(content));
    }
    static TrellisSlider titled(const char* titleKey, ui::Binding<V> value, V lowerBound, V upperBound,
                                std::optional<V> step, TrellisSliderFormat<V> format, bool clampsUpper,
                                bool clampsLower, std::optional<ui::Text> prefix = std::nullopt,
                                std::optional<ui::Text> suffix = std::nullopt) {
        return titled(ui::LocalizedStringKey(titleKey), std::move(value), lowerBound, upperBound, step,
                      std::move(format), clampsUpper, clampsLower, std::move(prefix), std::move(suffix));
    }

    ui::View body(ui::Context& cx) const;

    /// The content builder of the prefix-and-suffix forms.
    static ContentBuilder prefixSuffixContent(std::optional<ui::Text> prefix, std::optional<ui::Text> suffix);

  private:
    TrellisSliderStepping<V> stepping() const { return {step_, clampsUpper_, clampsLower_, lower_, upper_}; }

    ui::Binding<V> value_;
    V lower_, upper_;
    std::optional<V> step_;
    TrellisSliderFormat<V> format_;
    bool clampsUpper_, clampsLower_;
    ContentBuilder content_;
    ui::View label_;
};

/// The kit row both sliders sit on (`TrellisCompose`, centred, default spacing): the label at the
/// leading side, the control at the trailing side.
ui::View trellisSliderRow(ui::View content, ui::View label);

/// A view in the fixed-width design of its font.
ui::View trellisMonospaced(ui::View view);

extern template struct TrellisSliderFormat<double>;
extern template struct TrellisSliderFormat<float>;
extern template struct TrellisSliderStepping<double>;
extern template struct TrellisSliderStepping<float>;
extern template class TrellisSlider<double>;
extern template class TrellisSlider<float>;
