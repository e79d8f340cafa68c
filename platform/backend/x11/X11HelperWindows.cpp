#include "platform/backend/x11/X11HelperWindows.h"

#include "platform/backend/x11/X11ErrorTrap.h"
#include "platform/backend/x11/X11WindowActivation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <optional>
#include <unistd.h>

namespace backend {

namespace {

// A property of `window` holding one 32-bit value of `type`, if it has one.
std::optional<unsigned long> cardinalProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success &&
        data && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

// The process that says it owns `window` (_NET_WM_PID), or 0.
long processOf(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (!pidAtom)
        return 0;
    return static_cast<long>(cardinalProperty(display, window, pidAtom, XA_CARDINAL).value_or(0));
}

bool isShownTopLevel(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
           !attributes.override_redirect;
}

bool isTransientFor(Display* display, Window window, Window parent) {
    Window owner = 0;
    return XGetTransientForHint(display, window, &owner) && owner == parent;
}

// The area of `window` on the screen (relative to the root window), if it exists.
std::optional<ScreenArea> areaOf(Display* display, Window window) {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return ScreenArea{x, y, attributes.width, attributes.height};
}

bool contains(ScreenArea area, int x, int y) {
    return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

} // namespace

ScreenArea placeDialogOver(ScreenArea dialog, ScreenArea parent, ScreenArea screen) {
    ScreenArea placed;
    placed.width = std::min(dialog.width, screen.width);
    placed.height = std::min(dialog.height, screen.height);
    placed.x = std::clamp(parent.x + (parent.width - placed.width) / 2, screen.x,
                          screen.x + screen.width - placed.width);
    placed.y = std::clamp(parent.y + (parent.height - placed.height) / 2, screen.y,
                          screen.y + screen.height - placed.height);
    return placed;
}

std::unique_ptr<HelperWindows> HelperWindows::open(std::uint64_t parent, int pid,
                                                   std::vector<ScreenArea> screens) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<HelperWindows>(new HelperWindows(display, parent, pid, std::move(screens)));
}

HelperWindows::HelperWindows(Display* display, std::uint64_t parent, int pid, std::vector<ScreenArea> screens)
    : display_(display), parent_(static_cast<Window>(parent)), pid_(pid), screens_(std::move(screens)),
      managed_(windowManagerAnnounced(display)) {}

HelperWindows::~HelperWindows() {
    if (!managed_ && !placed_.empty()) {
        ErrorTrap trap(display_);
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        // The keyboard went to the helper's dialog, or with it when it closed (to the root
        // window): it comes back. Where something else took it meanwhile, it stays there.
        const bool withDialog = focus == None || focus == PointerRoot ||
                                focus == DefaultRootWindow(display_) || placed_.contains(focus);
        if (withDialog && isShownTopLevel(display_, parent_))
            XSetInputFocus(display_, parent_, RevertToParent, CurrentTime);
    }
    XCloseDisplay(display_);
}

bool HelperWindows::look() {
    ErrorTrap trap(display_);
    ++looks_;
    if (pid_ > 0)
        attachBelow(DefaultRootWindow(display_), 0);
    if (managed_) // the window manager does the rest; a helper that never shows is given up
        return pid_ > 0 && !attached_ && looks_ < 100;
    const std::vector<Window> dialogs = shownDialogs();
    for (const Window dialog : dialogs) {
        if (placed_.insert(dialog).second)
            place(dialog);
        else
            keepWithinScreen(dialog);
    }
    if (!dialogs.empty())
        keepKeyboardWith(dialogs.back());
    return true;
}

// Looks at the root's children and, under a reparenting window manager, their children (the
// clients inside the frames).
void HelperWindows::attachBelow(Window window, int depth) {
    Window root = 0, above = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &above, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        const Window child = children[i];
        if (processOf(display_, child) == pid_) {
            if (isShownTopLevel(display_, child)) {
                if (!isTransientFor(display_, child, parent_))
                    XSetTransientForHint(display_, child, parent_);
                attached_ = true;
            }
        } else if (depth < 1) {
            attachBelow(child, depth + 1);
        }
    }
    if (children)
        XFree(children);
}

// The helper's dialogs on the screen, lowest first: shown top-level windows transient for our
// window (the helper's own are attached by now), or of the helper's process. Windows of this
// process are ours, not the helper's.
std::vector<Window> HelperWindows::shownDialogs() {
    std::vector<Window> dialogs;
    Window root = 0, above = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &above, &children, &count))
        return dialogs;
    for (unsigned i = 0; i < count; ++i) {
        const Window child = children[i];
        if (child == parent_ || !isShownTopLevel(display_, child))
            continue;
        const long owner = processOf(display_, child);
        if (owner == ::getpid())
            continue;
        if ((pid_ > 0 && owner == pid_) || isTransientFor(display_, child, parent_))
            dialogs.push_back(child);
    }
    if (children)
        XFree(children);
    return dialogs;
}

void HelperWindows::place(Window dialog) {
    const auto current = areaOf(display_, dialog);
    if (!current)
        return;
    const ScreenArea over = areaOf(display_, parent_).value_or(screenOf(*current));
    const ScreenArea placed = placeDialogOver(*current, over, screenOf(over));
    if (placed != *current)
        XMoveResizeWindow(display_, dialog, placed.x, placed.y, static_cast<unsigned>(placed.width),
                          static_cast<unsigned>(placed.height));
    XRaiseWindow(display_, dialog);
}

// A dialog that grew or moved out of its screen since it was placed is brought back in where it
// is, and shrunk to the screen if it outgrew it.
void HelperWindows::keepWithinScreen(Window dialog) {
    const auto current = areaOf(display_, dialog);
    if (!current)
        return;
    const ScreenArea within = placeDialogOver(*current, *current, screenOf(*current));
    if (within != *current)
        XMoveResizeWindow(display_, dialog, within.x, within.y, static_cast<unsigned>(within.width),
                          static_cast<unsigned>(within.height));
}

// A modal dialog keeps the keyboard while it is open: it gets it when it shows, and again
// whenever the keyboard went back to our window or to nowhere (our window shown again takes it).
void HelperWindows::keepKeyboardWith(Window dialog) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display_) || focus == parent_)
        XSetInputFocus(display_, dialog, RevertToParent, CurrentTime);
}

// The monitor showing the middle of `area`; the first one when none does; the whole root window
// when the monitors are not known.
ScreenArea HelperWindows::screenOf(ScreenArea area) const {
    for (const ScreenArea& screen : screens_)
        if (contains(screen, area.x + area.width / 2, area.y + area.height / 2))
            return screen;
    if (!screens_.empty())
        return screens_.front();
    const int number = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, number), DisplayHeight(display_, number)};
}

} // namespace backend
