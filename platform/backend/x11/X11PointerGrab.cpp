#include "platform/backend/x11/X11PointerGrab.h"

#include "platform/backend/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace backend {

namespace {

constexpr long crossings = EnterWindowMask | LeaveWindowMask;

} // namespace

std::unique_ptr<X11PointerGrab> X11PointerGrab::take(_XDisplay* display, unsigned long window) {
    if (!display || !window)
        return nullptr;
    XWindowAttributes attributes{};
    {
        ErrorTrap trap(display);
        if (!XGetWindowAttributes(display, window, &attributes) || trap.caughtError())
            return nullptr;
    }
    std::unique_ptr<X11PointerGrab> grab(new X11PointerGrab(display, window, attributes.your_event_mask));
    // Before the grab, so that the crossing the grab itself makes is not reported either.
    XSelectInput(display, window, grab->eventMask_ & ~crossings);
    if (!grab->grab())
        return nullptr; // the destructor gives the crossings back
    return grab;
}

X11PointerGrab::~X11PointerGrab() {
    ErrorTrap trap(display_); // the window may be gone by now
    XSelectInput(display_, window_, eventMask_);
    // Whatever the last answer said: a grab the server granted while an error of another
    // request came back would otherwise be left behind, and keep the pointer from every window.
    XUngrabPointer(display_, CurrentTime);
}

bool X11PointerGrab::grab() {
    // Presses are reported too: the grab outlives the release until the release is read, and a
    // press made meanwhile (the next drag, started quickly) must not be lost. The cursor (None)
    // is the grabbing window's own.
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    ErrorTrap trap(display_); // a window destroyed meanwhile is refused, not fatal
    const int result =
        XGrabPointer(display_, window_, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    held_ = !trap.caughtError() && result == GrabSuccess;
    return held_;
}

std::optional<X11PointerGrab::Pointer> X11PointerGrab::renew() {
    grab();
    ErrorTrap trap(display_);
    ::Window root = None, child = None;
    int windowX = 0, windowY = 0;
    unsigned buttons = 0;
    Pointer pointer;
    // False only says the pointer is on another screen; its place on the root holds anyway.
    XQueryPointer(display_, window_, &root, &child, &pointer.rootX, &pointer.rootY, &windowX, &windowY,
                  &buttons);
    if (trap.caughtError() || root == None)
        return std::nullopt;
    pointer.buttonHeld = (buttons & (Button1Mask | Button2Mask | Button3Mask)) != 0;
    pointer.eventsWaiting = XPending(display_) > 0;
    return pointer;
}

} // namespace backend
