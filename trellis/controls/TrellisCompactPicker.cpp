/*
 * Implements a compact picker bound to an `AnyHashable` selection. It is drawn either as a
 * platform menu picker or as a row of segments with a sliding knob, as the environment's picker
 * style decides. In segmented mode, `body` splits the content into its children.
 * `SegmentedVariadic` turns each child whose identity is a value into a `SegmentedKnob`, with
 * optional dividers after them, and each knob is a borderless button that writes its value into
 * the selection. The selected knob's background carries the matched-geometry id "knob" in a
 * namespace held by `SegmentedVariadic`, so changing the selection slides one background between
 * segments. The picker tracks its own hover and passes it down, which changes the selected knob's
 * fill.
 */
#include "trellis/controls/TrellisCompactPicker.h"

#include "childviews/UnaryVariadicView.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisHoverableModifier.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Used as each segment label's maximum width so a label takes all the width it is offered.
constexpr ui::CGFloat infinity = std::numeric_limits<ui::CGFloat>::infinity();

/// The knob's corners: two points tighter than the picker's own while its border shows or the
/// pointer is over it, so the knob sits inside the outline; never below zero.
ui::RectangleCornerRadii knobRadii(ui::RectangleCornerRadii radii, bool reduced) {
    if (!reduced)
        return radii;
    // Each radius loses 2 points and is clamped at zero: 6 becomes 4, and 1 becomes 0.
    const auto less = [](ui::CGFloat r) { return std::max<ui::CGFloat>(0, r - 2); };
    return {less(radii.topLeading), less(radii.bottomLeading), less(radii.bottomTrailing),
            less(radii.topTrailing)};
}

} // namespace

TrellisCompactPicker::TrellisCompactPicker(ui::Binding<ui::AnyHashable> selection, TrellisViewBuilder content)
    : selection_(std::move(selection)), isValue_([](const ui::AnyHashable& id) { return id.hasValue(); }),
      content_(std::move(content)) {}

ui::View TrellisCompactPicker::body(ui::Context& cx) const {
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const TrellisCompactPickerStyle style = cx.environment(Key_trellisCompactPickerStyle);
    const ui::State<bool> isHovering = cx.state<bool>("isHovering", false);

    ui::View presentation;
    if (style == TrellisCompactPickerStyle::menu) {
        // The label key is empty and labels are hidden, so only the menu control shows in the row.
        presentation =
            ui::View(ui::Picker(ui::LocalizedStringKey(""), selection_, callViewBuilderClosure(content_)))
                .labelsHidden()
                .environment(ui::env::pickerStyle, ui::PickerStyle::menu)
                .buttonStyle(ui::AnyButtonStyle::borderless())
                .padding(ui::EdgeSet::trailing(), -2);
    } else {
        const bool hovering = isHovering.get();
        // The closure below may run after this body returns, so it captures copies of the hover
        // value, binding and test.
        const ui::Binding<ui::AnyHashable> selection = selection_;
        const ValueTest isValue = isValue_;
        presentation =
            UnaryVariadicView(callViewBuilderClosure(content_),
                              [hovering, selection, isValue](const VariadicViewChildren& children) {
                                  return SegmentedVariadic(children, hovering, selection, isValue);
                              });
    }
    return ui::Group({presentation})
        .padding(ui::EdgeSet::horizontal(), -4)
        .modifier(TrellisHoverableModifier(false, ui::Color::clear(), ui::AnyShapeStyle::quinary(),
                                           ui::AnyShapeStyle::quinary()))
        .onHover([isHovering, animationFast](bool inside) {
            // The picker-wide hover is set inside an animation. It reaches each knob as
            // `isParentHovering`, so the selected knob's fill change animates too.
            ui::withAnimation(animationFast, [&] { isHovering.set(inside); });
        });
}

TrellisCompactPicker::SegmentedVariadic::SegmentedVariadic(VariadicViewChildren children, bool isHovering,
                                                           ui::Binding<ui::AnyHashable> selection,
                                                           ValueTest isValue)
    : children_(std::move(children)), isHovering_(isHovering), selection_(std::move(selection)),
      isValue_(std::move(isValue)) {}

ui::View TrellisCompactPicker::SegmentedVariadic::body(ui::Context& cx) const {
    const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
    const ui::CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    const bool hasDividers = cx.environment(Key_trellisHasDividers);
    const ui::GeometryNamespace space =
        cx.lazyState<ui::GeometryNamespace>("namespace", [] { return ui::GeometryNamespace(); }).get();

    const ui::AnyHashable selected = selection_.get();
    // Only children whose identity is a value become segments. A divider follows each segment
    // whose value differs from the identity of the last child, whether or not that child is a
    // value: after a trailing child that is none, the last segment has a divider too.
    std::vector<std::pair<VariadicViewChildren::Index, VariadicViewChildren::Element>> segments;
    VariadicViewChildren::Index offset = 0;
    for (const VariadicViewChildren::Element& child : children_) {
        // `offset` counts every child, segment or not, so each stored position is the child's
        // place in the full child list. Structural identities are skipped even when they hold a
        // value.
        const ui::AnyHashable value = child.id();
        if (isValue_(value) && !value.is<StructuralChildIdentity>())
            segments.emplace_back(offset, child);
        ++offset;
    }
    ui::AnyHashable lastId;
    // `lastId` ends as the last child's identity, or stays empty when there are no children.
    for (const VariadicViewChildren::Element& child : children_)
        lastId = child.id();
    ui::ViewList items;
    for (const auto& [segmentPosition, child] : segments) {
        const ui::AnyHashable value = child.id();
        // Each segment and its divider are children of the stack, identified by the child's position.
        const auto itemId = [position = segmentPosition](std::int64_t part) {
            // Each position gives two distinct ids: the segment at position 3 gets id 6 for its
            // knob and 7 for its divider. Ids of different segments never clash.
            return ui::AnyHashable(std::int64_t{position} * 2 + part);
        };
        // The selected segment's content is drawn in the primary style and the others in the
        // secondary style. A z-index of 1 keeps every segment above the dividers at 0.
        items.push_back(ui::View(SegmentedKnob(child, space, isHovering_, selection_, value))
                            .foregroundStyle(selected == value ? ui::AnyShapeStyle::primary()
                                                               : ui::AnyShapeStyle::secondary())
                            .zIndex(1)
                            .id(itemId(0)));
        // Below every segment, so the knob passes over the dividers as it slides.
        if (hasDividers && !(value == lastId))
            items.push_back(ui::View(ui::Divider()).frame(0, minHeight * 0.5).zIndex(0).id(itemId(1)));
    }
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = horizontalPadding},
                      std::move(items));
}

TrellisCompactPicker::SegmentedKnob::SegmentedKnob(VariadicViewChildren::Element child,
                                                   ui::GeometryNamespace space, bool isParentHovering,
                                                   ui::Binding<ui::AnyHashable> selection,
                                                   ui::AnyHashable value)
    : child_(std::move(child)), namespace_(std::move(space)), isParentHovering_(isParentHovering),
      selection_(std::move(selection)), value_(std::move(value)) {}

ui::View TrellisCompactPicker::SegmentedKnob::body(ui::Context& cx) const {
    const ui::Animation animation = cx.environment(Key_trellisAnimation);
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
    const ui::CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    const ui::RectangleCornerRadii cornerRadii = cx.environment(Key_trellisCompactButtonCornerRadii);
    const bool isBordered = cx.environment(Key_trellisIsBordered);
    const ui::State<bool> isHovering = cx.state<bool>("isHovering", false);

    const ui::Binding<ui::AnyHashable> selection = selection_;
    const ui::AnyHashable value = value_;
    const ui::View label = ui::View(child_)
                               .frame({.maxWidth = infinity, .minHeight = minHeight - 8})
                               .padding(ui::EdgeSet::horizontal(), horizontalPadding);

    ui::View background;
    // Only the selected segment draws the matched knob. Any other segment draws a plain quinary
    // rounded rectangle, and only while the pointer is over it.
    if (selection_.get() == value_) {
        // The resting knob keeps the colour of what lies beneath and only lightens it: its faint
        // fill blends by luminosity; so does the brightening while the pointer is over it.
        const ui::View fill =
            isParentHovering_ ? ui::View(ui::Rectangle().fill(ui::AnyShapeStyle::background()).opacity(0.8))
                              : ui::View(ui::Rectangle()
                                             .fill(ui::AnyShapeStyle::quinary())
                                             .blendMode(ui::BlendMode::luminosity));
        const ui::View knob = isHovering.get() ? fill.overlay(ui::Rectangle()
                                                                  .fill(ui::AnyShapeStyle::background())
                                                                  .opacity(0.2)
                                                                  .blendMode(ui::BlendMode::luminosity))
                                               : fill;
        background = ui::matchedGeometryEffect(
            knob.clipShape(ui::UnevenRoundedRectangle(knobRadii(cornerRadii, isBordered || isParentHovering_),
                                                      ui::CornerStyle::continuous)),
            "knob", namespace_);
    } else if (isHovering.get()) {
        // The hover highlight of an unselected segment keeps the full corner radii and is not
        // clipped to the reduced knob corners.
        background = ui::UnevenRoundedRectangle(cornerRadii, ui::CornerStyle::continuous)
                         .fill(ui::AnyShapeStyle::quinary());
    }

    return ui::View(ui::Button(label,
                               [selection, value, animation] {
                                   // The selection changes inside `trellisAnimation`, the slower
                                   // one, so the matched knob slides from the old segment to the
                                   // new one at that pace.
                                   ui::withAnimation(animation, [&] { selection.set(value); });
                               }))
        .buttonStyle(ui::AnyButtonStyle::borderless())
        .onHover([isHovering, animationFast](bool inside) {
            ui::withAnimation(animationFast, [&] { isHovering.set(inside); });
        })
        .background(background)
        .padding(ui::EdgeSet::vertical(), 4)
        .frame({.minHeight = minHeight});
}
