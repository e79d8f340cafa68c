/*
 * Claims the per-display instance name and raises a running instance's window. The X selection is
 * tried only when DISPLAY is set, and a null claim falls through to a socket in the default folder
 * keyed by the display's name.
 */
#include "app/RunningInstance.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/InstanceSocket.h"
#include "platform/backend/x11/X11InstanceSelection.h"
#include "platform/backend/x11/X11WindowActivation.h"

#include <cstdlib>

namespace app {

namespace {

constexpr const char* instanceName = "TARNU_INSTANCE";

std::string displayName() {
    // DISPLAY is checked before WAYLAND_DISPLAY; an unset or empty variable is skipped, and when
    // neither has a value the name is the empty string.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* name = std::getenv(variable); name && *name)
            return name;
    return "";
}

} // namespace

std::unique_ptr<appkit::InstanceName> claimInstanceName() {
    if (std::getenv("DISPLAY"))
        if (auto selection = backend::X11InstanceSelection::claim(instanceName))
            return selection;
    return appkit::InstanceSocket::claim(appkit::InstanceSocket::defaultFolder(), "instance", displayName());
}

void bringForward(appkit::Window& window, std::uint32_t userTime) {
    if (window.isMiniaturized())
        window.deminiaturize();
    window.makeKeyAndOrderFront();
    appkit::Application::shared().activate();
    if (const auto native = appkit::currentBackend().nativeWindowIdentifier(window))
        backend::bringWindowForward(*native, userTime);
}

} // namespace app
