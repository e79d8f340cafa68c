#pragma once
// Reports a deep press on the content through a two-way bound `ForceTouchGesture`: pressure
// events from a pressure-sensitive trackpad (a stage-1 press at or above `threshold`, or any
// deeper stage), or an emulated press for other pointers (the left button held still on the
// content for `threshold` seconds plus 0.2). See ForceTouch.h.
//
//     anchor.modifier(ForceTouchModifier{.threshold = 0.5, .gesture = gesture.binding()});
#include "trellis/foundation/ForceTouch.h"
#include "trellis/foundation/ForceTouchGesture.h"

#include "platform/appkit/events/PressureConfiguration.h"
#include "platform/views/core/Modifier.h"

#include <memory>

struct ForceTouchModifier final : ui::Modifier<ForceTouchModifier> {
    std::shared_ptr<appkit::PressureConfiguration> configuration =
        std::make_shared<appkit::PressureConfiguration>();
    appkit::CGFloat threshold = 0.5;
    ui::Binding<ForceTouchGesture> gesture;

    ui::View body(ui::Context& cx, ui::View content) const;
};
