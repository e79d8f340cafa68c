/*
 * Builds the row's button body. The padded label sits over a fill that stateFill picks from three
 * flags: pressed, hovered and selected. Each flag drives its own fast animation. A hover callback
 * writes back into the per-view hover state, which the next evaluation reads.
 */
#include "trellis/containers/SidebarButtonStyle.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Shapes.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

namespace {

/// The fill behind the label: pressed wins over hovered and selected. Fills come and go with the
/// platform's default fade, so an animated change cross-fades them.
ui::View stateFill(bool isPressed, bool isHovering, bool isActive) {
    if (isPressed)
        return ui::Rectangle().fill(ui::AnyShapeStyle::quaternary()).transition(ui::AnyTransition::opacity());
    if (isHovering || isActive)
        return ui::Rectangle()
            .fill(ui::AnyShapeStyle::quaternary().opacity(0.7))
            .transition(ui::AnyTransition::opacity());
    return ui::EmptyView();
}

} // namespace

ui::View SidebarButtonStyle::makeBody(ui::Context& cx,
                                      const ui::ButtonStyleConfiguration& configuration) const {
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    // The onHover closure below captures this handle by value and writes to it, while get() reads
    // the value for this evaluation.
    const ui::State<bool> isHovering = cx.state<bool>("isHovering", false);
    const bool active = isActive.get();
    return configuration.label.padding(4)
        .background(stateFill(configuration.isPressed, isHovering.get(), active), ui::Alignment::center())
        .animation(animationFast, isHovering.get())
        .animation(animationFast, active)
        .animation(animationFast, configuration.isPressed)
        .clipShape(ui::RoundedRectangle(cornerRadius, ui::CornerStyle::continuous))
        .contentShape(ui::Rectangle())
        .onHover([isHovering](bool hovering) { isHovering.set(hovering); });
}
