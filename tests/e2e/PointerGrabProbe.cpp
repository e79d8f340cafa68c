/*
 * Opens a connection of its own to the X display, tries to grab the pointer on the root window,
 * lets go at once, and reports whether the grab succeeded.
 */
#include "tests/e2e/PointerGrabProbe.h"

#include <X11/Xlib.h>

namespace e2e {

bool anotherClientCanGrabThePointer(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    const int result = XGrabPointer(connection, DefaultRootWindow(connection), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    // The ungrab runs whatever the grab returned, so the probe never keeps the pointer.
    XUngrabPointer(connection, CurrentTime);
    XCloseDisplay(connection);
    return result == GrabSuccess;
}

} // namespace e2e
