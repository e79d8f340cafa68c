/*
 * Shows popoverContent in the platform popover attached to the padded anchor, opened by one of two
 * triggers read from the environment. With hover, both anchor and popover write raw hover into one
 * state, and a throttled, debounced reading of it on each sets the presented state, so moving the
 * pointer from anchor to popover keeps it open. With force touch, the pressure gesture is kept in
 * state and each change updates presentation, recognition and progress, and progress past the
 * threshold fades in the content and the shade. A styled shade is drawn behind the anchor while
 * presented, and the closing negative padding takes back the anchor's padding.
 */
#include "trellis/windows/TrellisPopoverModifier.h"

#include "trellis/foundation/BooleanThrottleDebouncedModifier.h"
#include "trellis/foundation/ForceTouchModifier.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include "platform/appkit/events/PressureConfiguration.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/core/Context.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/TextEngine.h"
#include "platform/views/presentation/Popover.h"

#include <algorithm>
#include <memory>

namespace {

/// The popover's view states, one set per anchoring view.
struct PopoverStates {
    // All five are view state looked up by fixed keys, so the copies captured by handlers read and
    // write the same values.
    ui::State<bool> isPopoverPresented;
    ui::State<bool> isHovering;
    ui::State<ForceTouchGesture> forceTouchGesture;
    ui::State<bool> forceTouchRecognized;
    ui::State<ui::CGFloat> forceTouchProgress;

    explicit PopoverStates(ui::Context& cx)
        : isPopoverPresented(cx.state<bool>("isPopoverPresented", false)),
          isHovering(cx.state<bool>("isHovering", false)),
          forceTouchGesture(cx.state<ForceTouchGesture>("forceTouchGesture", ForceTouchGesture::inactive())),
          forceTouchRecognized(cx.state<bool>("forceTouchRecognized", false)),
          forceTouchProgress(cx.state<ui::CGFloat>("forceTouchProgress", 0)) {}
};

/// The calmed hover flag that opens and closes the popover; the anchor and the popover's content
/// each carry one with the same delays.
BooleanThrottleDebouncedModifier hoverReporter(const PopoverStates& states,
                                               const TrellisPopoverTrigger::Hover& hover) {
    // The state handle is copied so the closure can write the presented flag after this function
    // returns.
    auto presented = states.isPopoverPresented;
    // Only the value this modifier reports, calmed by the trigger's delays, opens or closes the
    // popover; raw hover never sets it directly.
    return BooleanThrottleDebouncedModifier(states.isHovering.get(), false, hover.showDelay, hover.hideDelay,
                                            hover.throttleDelay,
                                            [presented](bool shown) { presented.set(shown); });
}

std::function<void(bool)> hoverSetter(const PopoverStates& states) {
    auto hovering = states.isHovering;
    return [hovering](bool isHovering) { hovering.set(isHovering); };
}

/// What a change of the press does to the popover.
void forceTouchChanged(const PopoverStates& states, const ForceTouchGesture& gesture,
                       const TrellisPopoverTrigger::OnGesture& onGesture) {
    if (!gesture.isActive()) {
        // The press ended: a press that reached the deep stage leaves the popover open.
        states.isPopoverPresented.set(states.forceTouchRecognized.get());
        states.forceTouchRecognized.set(false);
    } else {
        // Any active press opens the popover at once, so it is visible during the light stage with
        // its opacity following the pressure.
        states.isPopoverPresented.set(true);
        const ForceTouchGesture::Event& event = *gesture.event();
        // Stage 2 pins progress at 1, and once recognised, stage 1 events no longer lower it, so
        // the content stays fully shown until release.
        if (event.stage == 2) {
            states.forceTouchRecognized.set(true);
            states.forceTouchProgress.set(1.0);
        } else if (event.stage == 1 && !states.forceTouchRecognized.get()) {
            states.forceTouchProgress.set(event.pressure);
        }
    }
    // Reads recognition after this change, so the ending event always reports false, the flag
    // having just been reset.
    if (onGesture)
        onGesture(gesture, states.forceTouchRecognized.get());
}

ui::View shade(const TrellisPopoverShade& shade, const ui::RectangleCornerRadii& cornerRadii,
               ui::CGFloat padding, double opacity) {
    const ui::AnyShapeStyle* style = shade.style();
    // A shade with no style draws nothing.
    if (!style)
        return ui::EmptyView();
    ui::View fill =
        ui::UnevenRoundedRectangle(cornerRadii, ui::CornerStyle::continuous).fill(style->opacity(0.1));
    if (padding > 0)
        fill = fill.blur(padding);
    return fill.opacity(opacity);
}

} // namespace

// Maps progress from the threshold up to 1 onto 0 to 1: with threshold 0.5, progress 0.75 gives
// 0.5, and 0.5 or less gives 0.
double TrellisPopoverModifier::fadeOpacity(ui::CGFloat progress, ui::CGFloat threshold) {
    // The linear map would divide by zero or go negative here, so it becomes a step at full
    // progress.
    if (threshold >= 1)
        return progress >= 1 ? 1.0 : 0.0;
    return std::clamp((progress - threshold) / (1 - threshold), 0.0, 1.0);
}

ui::View TrellisPopoverModifier::body(ui::Context& cx, ui::View content) const {
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const TrellisPopoverTrigger trigger = cx.environment(Key_trellisPopoverTrigger);
    const TrellisPopoverShade popoverShade = cx.environment(Key_trellisPopoverShade);
    const ui::RectangleCornerRadii cornerRadii = cx.environment(Key_trellisCornerRadii);
    const PopoverStates states(cx);
    const bool presented = states.isPopoverPresented.get();

    ui::View anchor;
    ui::View shown;
    // Stays 1 under hover, so the hover shade is drawn fully opaque.
    double shadeOpacity = 1;
    if (const TrellisPopoverTrigger::Hover* hover = trigger.asHover()) {
        // Padding before contentShape makes the whole padded rectangle take hover, not only the
        // drawn content.
        anchor = content.padding(padding)
                     .contentShape(ui::Rectangle())
                     .onHover(hoverSetter(states))
                     .modifier(hoverReporter(states, *hover));
        // The popover writes the same hover state, so moving from anchor to popover reads as
        // continued hovering once the delays have calmed it.
        shown = popoverContent().onHover(hoverSetter(states)).modifier(hoverReporter(states, *hover));
    } else {
        // Any trigger that is not hover is taken as force touch here.
        const TrellisPopoverTrigger::ForceTouch& press = *trigger.asForceTouch();
        shadeOpacity = fadeOpacity(states.forceTouchProgress.get(), press.threshold);
        // A copy of the state handles for the change handler; it refers to the same stored values.
        const PopoverStates captured = states;
        const TrellisPopoverTrigger::OnGesture onGesture = press.onGesture;
        anchor =
            content
                .modifier(ForceTouchModifier{.configuration = std::make_shared<appkit::PressureConfiguration>(
                                                 appkit::PressureBehavior::primaryDefault),
                                             .threshold = press.threshold,
                                             .gesture = states.forceTouchGesture.binding()})
                .padding(padding)
                .onChange<ForceTouchGesture>(
                    states.forceTouchGesture.get(),
                    [captured, onGesture](const ForceTouchGesture&, const ForceTouchGesture& gesture) {
                        forceTouchChanged(captured, gesture, onGesture);
                    });
        const bool recognized = states.forceTouchRecognized.get();
        shown = popoverContent()
                    .opacity(shadeOpacity)
                    .scaleEffect(recognized ? 1.1 : 1.0)
                    .animation(ui::Animation::spring(0.5, 0.7, 0), recognized);
    }
    // The group sets centred multiline text on either trigger's content.
    shown = ui::Group({shown}).multilineTextAlignment(ui::TextAlignment::center);

    // The shade shows only while the popover is presented and the shade kind is styled.
    const bool shaded = popoverShade.kind() == TrellisPopoverShade::Case::styled && presented;
    return anchor.background(ui::If(shaded, shade(popoverShade, cornerRadii, padding, shadeOpacity)))
        .popover(states.isPopoverPresented.binding(), attachmentAnchor, arrowEdge, shown)
        .padding(-padding)
        .animation(animationFast, presented);
}
