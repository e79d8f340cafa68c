#pragma once
// Picks one value out of a fixed, ordered list of options with a slider: the slider runs over the
// option positions 0 to count − 1 in whole steps, and a small capsule, the text box, shows the
// selected option through the caller's content builder, its digits rolling up or down with the
// choice. Laid out on the kit's row after `trellisSliderPickerLayout`: `regular` (label and text
// box in the row, slider beneath, at least 70 points tall) or `compact` (slider and text box side
// by side in the row; with `moveTextBoxToLeadingOnDrag` the text box moves to the label's place
// while the pointer rests on the slider for 0.5 s or the slider is dragged).
//
//     TrellisSliderPicker<int>::titled("Columns", {2, 3, 4, 6}, columns.binding(),
//                                      [](int n) { return std::to_string(n); })
//
// An empty option list shows no slider; a selection that is not among the options puts the
// slider at the first option and rolls the text in no particular direction (it cross-fades).
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/animation/ContentTransition.h"
#include "platform/views/controls/Slider.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The position of the first option equal to `value`; none when no option is.
template <std::equality_comparable V>
std::optional<std::size_t> trellisOptionPosition(const std::vector<V>& options, const V& value) {
    const auto it = std::find(options.begin(), options.end(), value);
    if (it == options.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - options.begin());
}

/// The numeric transition of a change from `lastSelection` to `selection`: counting down exactly
/// when the last one stands before the new one; a cross-fade when either is not an option.
template <std::equality_comparable V>
ui::ContentTransition trellisSliderPickerTransition(const std::vector<V>& options, const V& lastSelection,
                                                    const V& selection) {
    const auto last = trellisOptionPosition(options, lastSelection),
               now = trellisOptionPosition(options, selection);
    if (!last || !now)
        return ui::ContentTransition::interpolate();
    return ui::ContentTransition::numericText(/*countsDown:*/ *last < *now);
}

/// The capsule around the shown option.
ui::View trellisSliderPickerTextBox(ui::View content, ui::ContentTransition transition);
/// The slider over option positions 0 to `count` − 1 in whole steps; nothing for no options.
ui::View trellisSliderPickerSlider(std::size_t count, std::size_t position,
                                   std::function<void(std::size_t)> choose, ui::State<bool> isEditing,
                                   ui::State<bool> isHovering);
/// The row, the minimum height and the modifiers around the whole picker; `textBox` and `slider`
/// are the two pieces, `label` the caller's label.
ui::View trellisSliderPickerArrangement(ui::Context& cx, ui::View textBox, ui::View slider, ui::View label,
                                        ui::State<bool> isSliderHovering,
                                        ui::State<bool> isSliderDebouncedHovering,
                                        ui::State<bool> isSliderEditing, ui::State<ui::CGFloat> composeWidth,
                                        ui::AnyHashable selectionValue);

template <std::equality_comparable V>
class TrellisSliderPicker final : public ui::Component<TrellisSliderPicker<V>> {
  public:
    using ContentBuilder = std::function<ui::View(const V&)>;

    TrellisSliderPicker(std::vector<V> options, ui::Binding<V> selection, ContentBuilder content,
                        ui::View label)
        : options_(std::move(options)), selection_(std::move(selection)), content_(std::move(content)),
          label_(std::move(label)) {}
    /// Labelled with a string shown as it is; each option shown as the text `text` makes of it.
    static TrellisSliderPicker titled(std::string title, std::vector<V> options, ui::Binding<V> selection,
                                      std::function<std::string(const V&)> text) {
        return TrellisSliderPicker(std::move(options), std::move(selection), verbatimContent(std::move(text)),
                                   ui::Text::verbatim(std::move(title)));
    }
    /// Labelled with a localised key.
    static TrellisSliderPicker titled(const ui::LocalizedStringKey& titleKey, std::vector<V> options,
                                      ui::Binding<V> selection, std::function<std::string(const V&)> text) {
        return TrellisSliderPicker(std::move(options), std::move(selection), verbatimContent(std::move(text)),
                                   ui::Text(titleKey));
    }
    /// A title written as a literal is a localised key, as with `ui::Text`.
    static TrellisSliderPicker titled(const char* titleKey, std::vector<V> options, ui::Binding<V> selection,
                                      std::function<std::string(const V&)> text) {
        return titled(ui::LocalizedStringKey(titleKey), std::move(options), std::move(selection),
                      std::move(text));
    }
    /// Options shown as the localised text of the key `key` makes of each.
    static ContentBuilder localizedContent(std::function<ui::LocalizedStringKey(const V&)> key) {
        return [key = std::move(key)](const V& v) { return ui::View(ui::Text(key(v))); };
    }
    static ContentBuilder verbatimContent(std::function<std::string(const V&)> text) {
        return [text = std::move(text)](const V& v) { return ui::View(ui::Text::verbatim(text(v))); };
    }

    ui::View body(ui::Context& cx) const {
        const V selection = selection_.get();
        auto lastSelection = cx.lazyState<V>("lastSelection", [&] { return selection; });
        auto isSliderHovering = cx.state<bool>("isSliderHovering", false);
        auto isSliderDebouncedHovering = cx.state<bool>("isSliderDebouncedHovering", false);
        auto isSliderEditing = cx.state<bool>("isSliderEditing", false);
        auto composeWidth = cx.state<ui::CGFloat>("composeWidth", 0);

        const ui::View textBox =
            trellisSliderPickerTextBox(
                content_(selection), trellisSliderPickerTransition(options_, lastSelection.get(), selection))
                .template onChange<V>(selection, [lastSelection](const V&, const V& newValue) {
                    // Kept one turn behind, so that the change being drawn compares old and new.
                    dispatch::DispatchQueue::main().async(
                        [lastSelection, newValue] { lastSelection.set(newValue); });
                });
        const std::vector<V> options = options_;
        const ui::Binding<V> binding = selection_;
        const ui::View slider = trellisSliderPickerSlider(
            options.size(), trellisOptionPosition(options, selection).value_or(0),
            [options, binding](std::size_t n) {
                if (n < options.size())
                    binding.set(options[n]);
            },
            isSliderEditing, isSliderHovering);
        return trellisSliderPickerArrangement(
            cx, textBox, slider, label_, isSliderHovering, isSliderDebouncedHovering, isSliderEditing,
            composeWidth, ui::AnyHashable(trellisOptionPosition(options, selection).value_or(0)));
    }

  private:
    std::vector<V> options_;
    ui::Binding<V> selection_;
    ContentBuilder content_;
    ui::View label_;
};
