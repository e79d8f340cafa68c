/*
 * Marks the mapped windows whose _NET_WM_PID names one process as transient for a given X window,
 * over a connection opened and closed per call. attachBelow walks the root's children and one
 * level beneath them, reading each window's PID with processOf.
 */
#include "platform/backend/X11HelperWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace backend {

namespace {

// The process that says it owns `window` (_NET_WM_PID), or 0.
long processOf(Display* display, Window window, Atom pidAtom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    // Only a single 32-bit CARDINAL counts; Xlib returns 32-bit items as longs, hence the unsigned
    // long read.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Looks at the root's children and, under a reparenting window manager, their children (the
// clients inside the frames).
bool attachBelow(Display* display, Window window, int depth, long pid, Window parent, Atom pidAtom) {
    Window root = 0, above = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &above, &children, &count))
        return false;
    bool attached = false;
    for (unsigned i = 0; i < count; ++i) {
        const Window child = children[i];
        XWindowAttributes attributes;
        // A matching window is not searched further; others are searched only when they are
        // children of the root.
        if (processOf(display, child, pidAtom) == pid) {
            if (XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable &&
                !attributes.override_redirect) {
                XSetTransientForHint(display, child, parent);
                attached = true;
            }
        } else if (depth < 1) {
            attached = attachBelow(display, child, depth + 1, pid, parent, pidAtom) || attached;
        }
    }
    if (children)
        XFree(children);
    return attached;
}

} // namespace

bool attachWindowsOfProcess(int pid, std::uint64_t parent) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool attached = false;
    // With only_if_exists set, the lookup yields None when the atom was never defined, and then
    // nothing is searched.
    if (const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True))
        attached =
            attachBelow(display, DefaultRootWindow(display), 0, pid, static_cast<Window>(parent), pidAtom);
    // XCloseDisplay syncs, so the hints reach the server before the connection goes.
    XCloseDisplay(display);
    return attached;
}

} // namespace backend
