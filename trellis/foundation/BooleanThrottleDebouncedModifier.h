#pragma once
// Turns a rapidly changing boolean (a hover flag, a dragging flag) into a calmer reported one.
// A change is reported only after it has held for a delay that depends on its direction
// (`flipOnDelay` towards true, `flipOffDelay` towards false); after each change reported that
// way, further changes are held back for `throttleDelay`, after which the latest raw value is
// reported when it differs. `action` receives each reported value on the main thread.
//
//     content.modifier(BooleanThrottleDebouncedModifier(isHovering, false, 0.5, 0.5, 0.5,
//                                                       [](bool shown) { ... }));
//
// The waits are main-actor tasks sleeping on the continuous clock. The view keeps at most one
// pending task and cancels it before replacing it. A pending task never reports or writes state
// once its view is gone: the task is cancelled when the view disappears, and it reaches the
// view's state only through a weak reference.
#include "platform/views/core/Modifier.h"

#include <functional>

struct BooleanThrottleDebouncedModifier final : ui::Modifier<BooleanThrottleDebouncedModifier> {
    BooleanThrottleDebouncedModifier(bool rawValue, bool reportsInitially, double onDelay, double offDelay,
                                     double holdBack, std::function<void(bool)> report)
        : value(rawValue), flipOnDelay(onDelay), flipOffDelay(offDelay), throttleDelay(holdBack),
          initial(reportsInitially), action(std::move(report)) {}

    /// The raw input, constant for one evaluation of the view.
    bool value;
    /// Seconds a change to true must hold before it is reported. At 0 or less every change, in
    /// either direction, is reported at once.
    double flipOnDelay;
    /// Seconds a change to false must hold before it is reported.
    double flipOffDelay;
    /// Seconds of hold-back after each change reported through a wait.
    double throttleDelay;
    /// Whether `action` is also called once with the starting value when the view appears.
    bool initial;
    std::function<void(bool)> action;

    ui::View body(ui::Context& cx, ui::View content) const;
};
