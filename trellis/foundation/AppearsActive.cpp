/*
 * Reads window activity from the environment, choosing which value to trust by operating-system
 * version.
 */
#include "trellis/foundation/AppearsActive.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/views/core/ControlActiveState.h"

bool trellisAppearsActive(ui::Context& cx) {
    if (foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(15))
        return cx.environment(ui::env::appearsActive);
    // On older systems only the key control state counts as active.
    return cx.environment(ui::env::controlActiveState) == ui::ControlActiveState::key;
}
