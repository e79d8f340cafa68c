/*
 * Wraps content in the kit's field chrome. The constructors and factories set the press flag and
 * the three fill styles. `body` then reads the environment and its own hover state, and stacks
 * padding, aspect ratio, opacity, fill, border and hover tracking around the content.
 */
#include "trellis/foundation/TrellisHoverableModifier.h"

#include "platform/views/animation/Animation.h"
#include "trellis/foundation/TrellisAspectRatioModifier.h"
#include "trellis/foundation/TrellisBorderedModifier.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisFilledModifier.h"

TrellisHoverableModifier::TrellisHoverableModifier(bool pressedNow, ui::AnyShapeStyle fillStyle,
                                                   ui::AnyShapeStyle hoveringStyle,
                                                   ui::AnyShapeStyle pressedStyle)
    : isPressed(pressedNow), fill(std::move(fillStyle)), hovering(std::move(hoveringStyle)),
      pressed(std::move(pressedStyle)) {}

TrellisHoverableModifier::TrellisHoverableModifier(bool pressedNow)
    : TrellisHoverableModifier(pressedNow, ui::Color::clear(), ui::AnyShapeStyle::quinary(),
                               ui::AnyShapeStyle::quinary()) {}

TrellisHoverableModifier TrellisHoverableModifier::withStyle(bool isPressed, const ui::AnyShapeStyle& style) {
    return {isPressed, style.opacity(0.15), style.opacity(0.25), style.opacity(0.4)};
}

TrellisHoverableModifier TrellisHoverableModifier::withHoverAndPressStyle(bool isPressed,
                                                                          const ui::AnyShapeStyle& style) {
    return {isPressed, ui::Color::clear(), style, style};
}

ui::View TrellisHoverableModifier::body(ui::Context& cx, ui::View content) const {
    const bool isEnabled = cx.environment(ui::env::isEnabled);
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const ui::CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    // The hover flag lives in view state under this name and starts false; only the press flag
    // comes from the caller.
    const ui::State<bool> isHovering = cx.state<bool>("isHovering", false);

    // The 0.5 opacity dims the padded content only; the fill and border are added outside it, and
    // the fill halves just its own rectangle when disabled.
    return content.padding(ui::EdgeSet::horizontal(), horizontalPadding)
        .modifier(TrellisAspectRatioModifier{})
        .opacity(isEnabled ? 1.0 : 0.5)
        .modifier(TrellisFilledModifier(isHovering.get(), isPressed, fill, hovering, pressed))
        .modifier(TrellisBorderedModifier::withStyle(isHovering.get(), ui::AnyShapeStyle::quaternary()))
        .onHover([isHovering, animationFast](bool inside) {
            // Setting the flag inside `withAnimation` makes the fill and border change with the
            // fast curve that was read at this evaluation.
            ui::withAnimation(animationFast, [&] { isHovering.set(inside); });
        });
}
