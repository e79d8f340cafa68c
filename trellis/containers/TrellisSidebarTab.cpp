/*
 * Builds the parts of a sidebar row that do not depend on the tab type: the icon tile, the glowing
 * dot column, the label row, the selection outline and the button. `TrellisSidebarTab` passes its
 * tile and tab data to `label` and hands the result to `row` with its select closure and
 * `isActive` state. From its appear and change handlers it calls `setActive`. `resolvedTint` turns
 * the environment's tint colour into the fixed colour used for the dot's glow. The constants in
 * the anonymous namespace set the icon size, tile corners, dot size and label spacing.
 */
#include "trellis/containers/TrellisSidebarTab.h"

#include "platform/views/core/Group.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/SidebarButtonStyle.h"

using ui::CGFloat;
using ui::View;

namespace {

constexpr CGFloat iconSide = 18;
constexpr CGFloat tileCornerRadius = 8;
constexpr CGFloat dotSide = 4;
constexpr CGFloat labelSpacing = 8;

} // namespace

View TrellisSidebarTabParts::decoratedImage(const ui::Image& image, CGFloat minHeight) {
    const ui::RoundedRectangle tileShape(tileCornerRadius, ui::CornerStyle::continuous);
    // The first frame fits the icon into an 18-point square, and the second centres that square in
    // a `minHeight` square. The fill, clip and outline then cover the larger square: with a
    // `minHeight` of 30 the tile is 30 by 30 and the icon stays 18 by 18.
    return image.resizable()
        .aspectRatio(std::nullopt, ui::ContentMode::fit)
        .frame(iconSide, iconSide)
        .frame(minHeight, minHeight)
        .background(View(ui::AnyShapeStyle::quinary()), ui::EdgeSet::all())
        .clipShape(tileShape)
        .overlay(tileShape.strokeBorder(ui::AnyShapeStyle::quaternary(), 1));
}

View TrellisSidebarTabParts::indicator(ui::RGBA glow, const ui::Animation& animation) {
    // The leading padding of `dotSide` puts 4 points between the title and the dot. A shadow with
    // zero offset spreads the glow evenly around the dot.
    const View dot = ui::Circle()
                         .fill(ui::AnyShapeStyle::tint())
                         .frame(dotSide, dotSide)
                         .padding(ui::EdgeSet::leading(), dotSide)
                         .shadow({.radius = 4, .x = 0, .y = 0, .color = glow});
    return ui::VStack({.alignment = ui::HorizontalAlignment::center}, {dot, ui::Spacer()})
        .transition(ui::AnyTransition::opacity().animation(animation));
}

View TrellisSidebarTabParts::label(View tile, std::string title, bool hasIndicator, CGFloat minHeight,
                                   const ui::Animation& animation, ui::RGBA glow) {
    // `fixedSize` keeps the title at its ideal size, so it neither truncates nor wraps. The outer
    // stack's trailing spacer takes up any width left over.
    const View titleRow =
        ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                   {ui::Text::verbatim(std::move(title)), ui::If(hasIndicator, indicator(glow, animation))})
            .fixedSize();
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = labelSpacing},
                      {std::move(tile), titleRow, ui::Spacer()})
        .frame({.minHeight = minHeight, .alignment = ui::Alignment::center()});
}

View TrellisSidebarTabParts::activeOutline() {
    return ui::RoundedRectangle(cornerRadius, ui::CornerStyle::continuous)
        .strokeBorder(ui::AnyShapeStyle::quaternary(), 1)
        .transition(ui::AnyTransition::opacity());
}

View TrellisSidebarTabParts::row(View label, std::function<void()> select, ui::State<bool> isActive) {
    // The style receives a binding to `isActive`, but the outline overlay is decided by the value
    // read when the body is built. The row therefore rebuilds its outline whenever `isActive`
    // changes.
    return ui::Button(std::move(label), std::move(select))
        .buttonStyle(SidebarButtonStyle(cornerRadius, isActive.binding()))
        .overlay(ui::If(isActive.get(), activeOutline()), ui::Alignment::center());
}

ui::RGBA TrellisSidebarTabParts::resolvedTint(ui::Context& cx, const ui::Color& tintColor) {
    // The accent colour stands for the platform tint, so the glow follows that too.
    (void)cx.environment(ui::env::tint);
    // The dot's fill uses the tint as a shape style, but a shadow needs a concrete colour. The
    // colour is therefore resolved against the style environment's colours taken from `cx`.
    return tintColor.resolve(ui::styleEnvironment(cx.environmentValues()).colors);
}

void TrellisSidebarTabParts::setActive(const ui::State<bool>& isActive, bool value,
                                       const ui::Animation& animationFast) {
    // Setting the state inside `withAnimation` makes the highlight and outline follow the change
    // with `animationFast`, not switch at once.
    ui::withAnimation(animationFast, [&] { isActive.set(value); });
}
