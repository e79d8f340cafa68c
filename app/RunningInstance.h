#pragma once
// The one running instance of the application per user and display: a second launch brings the
// running instance's window forward and ends.
#include "platform/appkit/application/InstanceName.h"
#include "platform/appkit/windows/Window.h"

#include <cstdint>
#include <memory>

namespace app {

/// Claims the application's instance name on the display the environment names: the display's
/// own (an X selection) where an X server answers, else a lock in the user's runtime folder named
/// after the display. Null when neither can be made.
std::unique_ptr<appkit::InstanceName> claimInstanceName();

/// Brings `window` forward for a later launch made at `userTime` (the window system's time, 0
/// when unknown): restored if it was miniaturized, in front, key, and given the keyboard by the
/// window system.
void bringForward(appkit::Window& window, std::uint32_t userTime);

} // namespace app
