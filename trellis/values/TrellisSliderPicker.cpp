/*
 * Builds the untemplated pieces of the slider picker: the capsule that shows the chosen option,
 * the slider over option positions, and the arrangement that places both with the label as the
 * environment's picker layout says. The picker's body owns the hover, debounced-hover, editing and
 * width state and passes it in. The slider writes hover and editing, the arrangement derives
 * debounced hover and records its own width, and the next render reads all four to choose the
 * row's form.
 */
#include "trellis/values/TrellisSliderPicker.h"

#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "trellis/values/TrellisSlider.h"

namespace {
constexpr ui::CGFloat regularMinHeight = 70;
// Share of the measured width the compact row may give the slider and text box, e.g. 400 points
// wide leaves 280.
constexpr double composeShare = 0.7;
} // namespace

ui::View trellisSliderPickerTextBox(ui::View content, ui::ContentTransition transition) {
    const ui::Capsule capsule(ui::CornerStyle::continuous);
    // The transition goes on the content so that the text inside the capsule rolls or cross-fades;
    // the two paddings give 4 points vertically and 8 horizontally.
    return content.contentTransition(transition)
        .multilineTextAlignment(ui::TextAlignment::trailing)
        .frame({.maxWidth = ui::infinity})
        .padding(4)
        .padding(ui::EdgeSet::horizontal(), 4)
        .background(ui::ZStack({capsule.strokeBorder(ui::AnyShapeStyle::quaternary(), 1),
                                capsule.fill(ui::AnyShapeStyle::quinary().opacity(0.5))}))
        .clipShape(ui::Capsule());
}

ui::View trellisSliderPickerSlider(std::size_t count, std::size_t position,
                                   std::function<void(std::size_t)> choose, ui::State<bool> isEditing,
                                   ui::State<bool> isHovering) {
    // With no options there is nothing to pick, and count − 1 would wrap around to the largest
    // size_t.
    if (count == 0)
        return ui::View();
    // The slider works in doubles: reads give the position, writes drop the fraction and clamp
    // negatives to 0 (2.0 chooses 2, −0.3 chooses 0).
    const ui::Binding<double> index(
        [position] { return double(position); },
        [choose = std::move(choose)](double v) { choose(std::size_t(std::max(0.0, v))); });
    // Whole steps from 0 to count − 1; the editing callback mirrors the drag into the shared
    // editing state.
    return ui::Slider(index, 0, double(count - 1), 1, [isEditing](bool editing) { isEditing.set(editing); })
        .onHover([isHovering](bool hovering) { isHovering.set(hovering); });
}

ui::View trellisSliderPickerArrangement(ui::Context& cx, ui::View textBox, ui::View slider, ui::View label,
                                        ui::State<bool> isSliderHovering,
                                        ui::State<bool> isSliderDebouncedHovering,
                                        ui::State<bool> isSliderEditing, ui::State<ui::CGFloat> composeWidth,
                                        ui::AnyHashable selectionValue) {
    const ui::Animation animation = cx.environment(Key_trellisAnimation);
    const ui::CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    const TrellisSliderPickerLayout layout = cx.environment(Key_trellisSliderPickerLayout);
    const auto* compact = layout.asCompact();
    const std::optional<ui::CGFloat> boxWidth = compact ? compact->textBoxWidth : std::nullopt;
    // The width is 0 until the first size report arrives, so compact rows start with no room and
    // widen on the next render.
    const ui::CGFloat rowWidth = composeWidth.get() * composeShare;

    ui::View arrangement;
    if (!compact) {
        arrangement = ui::Group({trellisSliderRow(textBox.fixedSize(), label)
                                     .modifier(trellisComposeStyle(TrellisComposeStyle::inline_)),
                                 slider.padding(ui::EdgeSet::horizontal(), horizontalPadding)});
    } else if (!compact->moveTextBoxToLeadingOnDrag) {
        const ui::View row = ui::HStack({slider, textBox.frame(boxWidth, std::nullopt).fixedSize()})
                                 .frame({.maxWidth = rowWidth, .alignment = ui::Alignment::trailing()});
        arrangement =
            trellisSliderRow(row, label).modifier(trellisComposeStyle(TrellisComposeStyle::inline_));
    } else {
        // While active the text box leaves the row, the slider may take the full width, and the
        // text box takes the label's place.
        const bool active = isSliderDebouncedHovering.get() || isSliderEditing.get();
        ui::ViewList parts{slider};
        if (!active)
            parts.push_back(textBox.fixedSize().transition(
                ui::AnyTransition::move(ui::Edge::trailing).combined(ui::AnyTransition::opacity())));
        const ui::View row =
            ui::HStack(parts).frame({.maxWidth = active ? std::optional<ui::CGFloat>(ui::infinity) : rowWidth,
                                     .alignment = ui::Alignment::trailing()});
        const ui::View leading =
            active
                ? textBox.frame(boxWidth, std::nullopt)
                      .fixedSize()
                      .transition(
                          ui::AnyTransition::move(ui::Edge::leading).combined(ui::AnyTransition::opacity()))
                : label;
        arrangement = trellisSliderRow(row, leading)
                          .modifier(trellisComposeStyle(active ? TrellisComposeStyle::regular
                                                               : TrellisComposeStyle::inline_));
    }

    // Each animation is keyed to one value, so a new position or a flipped flag animates the
    // change; the debounced hover and the width feed the next render.
    return ui::VStack({arrangement})
        .frame({.minHeight = compact ? std::nullopt : std::optional<ui::CGFloat>(regularMinHeight)})
        .animation(animation, std::move(selectionValue))
        .animation(animation, ui::AnyHashable(isSliderHovering.get()))
        .animation(animation, ui::AnyHashable(isSliderDebouncedHovering.get()))
        .animation(animation, ui::AnyHashable(isSliderEditing.get()))
        .modifier(booleanThrottleDebounced(
            isSliderHovering.get(), false, 0.5, 0, 0.25,
            [isSliderDebouncedHovering](bool debounced) { isSliderDebouncedHovering.set(debounced); }))
        .onSizeChange([composeWidth](ui::Size size) { composeWidth.set(size.width); });
}
