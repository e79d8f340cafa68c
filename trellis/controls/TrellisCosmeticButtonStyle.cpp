/*
 * Styles the quiet button. The label is stretched to fill its slot at no less than the minimum
 * height, faded to half while disabled, and given the hover and pressed fills by
 * TrellisFilledModifier. It is then overlaid with the trailing icon and clipped to the button
 * corner radii. One hover flag in the style's state drives both the fill and the icon's opacity,
 * and the fast animation is keyed on it.
 */
#include "trellis/controls/TrellisCosmeticButtonStyle.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisFilledModifier.h"

ui::View TrellisCosmeticButtonStyle::makeBody(ui::Context& cx,
                                              const ui::ButtonStyleConfiguration& configuration) const {
    const bool isEnabled = cx.environment(ui::env::isEnabled);
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
    const ui::RectangleCornerRadii cornerRadii = cx.environment(Key_trellisButtonCornerRadii);
    const ui::State<bool> isHovering = cx.state<bool>("isHovering", false);
    // Kept out of hit testing so that clicks over the icon still reach the button.
    const ui::View trailingIcon = ui::HStack({.alignment = ui::VerticalAlignment::center},
                                             {ui::Spacer(), icon.opacity(isHovering.get() ? 1.0 : 0.0)})
                                      .padding(24)
                                      .allowsHitTesting(false);
    // The overlay comes before clipShape, so the fill and the icon are both cut to the rounded
    // corners.
    return configuration.label.frame(ui::FrameOptions{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .frame(ui::FrameOptions{.minHeight = minHeight})
        .opacity(isEnabled ? 1.0 : 0.5)
        .modifier(TrellisFilledModifier(isHovering.get(), configuration.isPressed, ui::Color::clear(),
                                        ui::AnyShapeStyle::quaternary().opacity(0.7),
                                        ui::AnyShapeStyle::quaternary()))
        .overlay(trailingIcon, ui::Alignment::center())
        .clipShape(ui::UnevenRoundedRectangle(cornerRadii, ui::CornerStyle::continuous))
        .onHover([isHovering](bool hovering) { isHovering.set(hovering); })
        .animation(animationFast, isHovering.get());
}
