#include "platform/backend/x11/X11WindowActivation.h"

#include "platform/backend/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace backend {

namespace {

// The window named by `window`'s property `property` (of type WINDOW), if it has one.
std::optional<Window> windowProperty(Display* display, Window window, Atom property) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<Window> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &actualType, &format, &count,
                           &remaining, &data) == Success &&
        data && format == 32 && count == 1)
        value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return value;
}

// Asks the window manager to activate `window`: it restores the window if it was iconified,
// raises it and gives it the keyboard.
void askWindowManagerToActivate(Display* display, Window window, Time userTime) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    request.xclient.format = 32;
    constexpr long fromPager = 2; // the user asked for it through a launcher, not the window itself
    request.xclient.data.l[0] = fromPager;
    request.xclient.data.l[1] = static_cast<long>(userTime);
    request.xclient.data.l[2] = 0; // none of ours is active
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
}

// With no window manager nothing redirects a map, so the window is shown at once and can take
// the keyboard.
void activateUnmanaged(Display* display, Window window, Time userTime) {
    ErrorTrap trap(display); // the window may have gone meanwhile
    XMapRaised(display, window);
    XSetInputFocus(display, window, RevertToParent, userTime);
}

} // namespace

bool windowManagerAnnounced(Display* display) {
    ErrorTrap trap(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto named = windowProperty(display, DefaultRootWindow(display), check);
    return named && windowProperty(display, *named, check) == named;
}

std::uint32_t serverTime(Display* display, unsigned long window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XSelectInput(display, window, attributes.your_event_mask | PropertyChangeMask);
    const Atom stamp = XInternAtom(display, "_TARNU_TIME_STAMP", False);
    // Appending nothing changes nothing, yet the server reports it, stamped with its time.
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    do
        XWindowEvent(display, window, PropertyChangeMask, &event);
    while (event.xproperty.atom != stamp);
    XSelectInput(display, window, attributes.your_event_mask);
    return static_cast<std::uint32_t>(event.xproperty.time);
}

bool bringWindowForward(std::uint64_t window, std::uint32_t userTime) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    if (userTime == 0) {
        const Window stamped = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly,
                                             CopyFromParent, 0, nullptr);
        userTime = serverTime(display, stamped);
        XDestroyWindow(display, stamped);
    }
    const auto target = static_cast<Window>(window);
    if (windowManagerAnnounced(display))
        askWindowManagerToActivate(display, target, userTime);
    else
        activateUnmanaged(display, target, userTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace backend
