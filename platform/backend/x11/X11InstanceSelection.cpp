/*
 * Holds the per-user instance selection on a connection of its own and runs the activation
 * handshake between launches. `claim` opens the display, and the constructor names the atoms,
 * makes a hidden window and takes the selection if nobody owns it. A later launch calls
 * `askHolderToActivate`, which sends the holder a request and then, in `waitForAnswer`, watches
 * the holder's window until the answer appears, the window goes or time runs out. The holder calls
 * `watch`, whose callback reads queued requests, activates, and appends each requester's window to
 * the answer property of its own window.
 */
#include "platform/backend/x11/X11InstanceSelection.h"

#include "platform/backend/x11/X11ErrorTrap.h"
#include "platform/backend/x11/X11WindowActivation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;

/// Waits until the connection has input or `deadline` passes; false once it passed.
bool waitForInput(Display* display, Clock::time_point deadline) {
    // Rounded down to whole milliseconds: with 0.4 ms left this is 0, and the wait ends instead of
    // polling with no timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return false;
    pollfd input{ConnectionNumber(display), POLLIN, 0};
    // A timeout returns 0, which still counts as true; the caller's next call then finds the
    // deadline passed and returns false.
    return ::poll(&input, 1, static_cast<int>(left.count())) >= 0;
}

} // namespace

std::unique_ptr<X11InstanceSelection> X11InstanceSelection::claim(const std::string& name,
                                                                  std::chrono::milliseconds answerWait) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    // Programs this one starts must not keep the connection, and with it the name, alive.
    ::fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    return std::unique_ptr<X11InstanceSelection>(new X11InstanceSelection(display, name, answerWait));
}

X11InstanceSelection::X11InstanceSelection(Display* display, const std::string& name,
                                           std::chrono::milliseconds answerWait)
    : display_(display), answerWait_(answerWait) {
    const std::string prefix = "_" + name;
    // The user's id in the name keeps each user's launches contending only among themselves.
    selection_ = XInternAtom(display, (prefix + "_U" + std::to_string(::getuid())).c_str(), False);
    request_ = XInternAtom(display, (prefix + "_ACTIVATE").c_str(), False);
    answers_ = XInternAtom(display, (prefix + "_ANSWERED").c_str(), False);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // An override-redirect, input-only 1x1 window off the screen, used only as selection owner,
    // request target and answer mailbox.
    window_ = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly,
                            CopyFromParent, CWOverrideRedirect, &attributes);
    const Time now = serverTime(display, window_);
    // Two launches at once must not both find the selection free and both take it.
    XGrabServer(display);
    const Window owner = XGetSelectionOwner(display, selection_);
    if (owner == None)
        XSetSelectionOwner(display, selection_, window_, now);
    XUngrabServer(display);
    XSync(display, False);
    // Held only if the selection was free and, after the sync, the server names our window as its
    // owner.
    held_ = owner == None && XGetSelectionOwner(display, selection_) == window_;
    // If the selection was free but our claim did not take, `owner` is None, so `holder_` is 0 and
    // asking reports `gone`.
    holder_ = held_ ? 0 : owner;
}

X11InstanceSelection::~X11InstanceSelection() {
    watch_.reset();
    XCloseDisplay(display_); // lets the selection go with the window
}

appkit::InstanceName::Answer X11InstanceSelection::askHolderToActivate() {
    if (held_ || holder_ == 0)
        return Answer::gone;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = holder_;
    request.xclient.message_type = request_;
    request.xclient.format = 32;
    // Slot 0 carries the launch's time for the holder's activation; slot 1 names the window the
    // holder is to answer.
    request.xclient.data.l[0] = static_cast<long>(serverTime(display_, window_));
    request.xclient.data.l[1] = static_cast<long>(window_);
    {
        ErrorTrap trap(display_); // the holder's window goes when its process ends
        // Selected before the send, so that the answer's PropertyNotify and the window's
        // DestroyNotify are both reported to us.
        XSelectInput(display_, holder_, PropertyChangeMask | StructureNotifyMask);
        XSendEvent(display_, holder_, False, NoEventMask, &request);
        if (trap.caughtError())
            return Answer::gone;
    }
    return waitForAnswer();
}

appkit::InstanceName::Answer X11InstanceSelection::waitForAnswer() {
    const auto deadline = Clock::now() + answerWait_;
    auto answered = [&] {
        ErrorTrap trap(display_);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(display_, holder_, answers_, 0, 1 << 16, False, XA_WINDOW, &type, &format,
                               &count, &remaining, &data) == Success &&
            data && format == 32) {
            const auto* windows = reinterpret_cast<unsigned long*>(data);
            found = std::find(windows, windows + count, window_) != windows + count;
        }
        if (data)
            XFree(data);
        return found;
    };
    // Drains whatever has arrived, then sleeps on the connection until more input or the deadline.
    do {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == DestroyNotify && event.xdestroywindow.window == holder_)
                return Answer::gone;
            if (event.type == PropertyNotify && event.xproperty.window == holder_ &&
                event.xproperty.atom == answers_ && answered())
                return Answer::answered;
        }
    } while (waitForInput(display_, deadline));
    // The answer can have come before the watch on the holder's window began.
    if (answered())
        return Answer::answered;
    // Still owned by the same window after the wait: the holder is alive but did not answer in
    // time.
    return XGetSelectionOwner(display_, selection_) == holder_ ? Answer::silent : Answer::gone;
}

void X11InstanceSelection::watch(std::function<void(std::uint32_t userTime)> activate) {
    // Only the owner answers requests, and a second call keeps the first watch.
    if (!held_ || watch_)
        return;
    watch_ =
        dispatch::DescriptorWatch::start(ConnectionNumber(display_), [this, activate = std::move(activate)] {
            answerQueuedRequests(activate);
        });
}

void X11InstanceSelection::answerQueuedRequests(const std::function<void(std::uint32_t)>& activate) {
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        // Only activation requests sent to our window count; every other event is read and
        // dropped.
        if (event.type != ClientMessage || event.xclient.message_type != request_ ||
            event.xclient.window != window_)
            continue;
        // Taken before it is answered: an answer means the request is under way.
        activate(static_cast<std::uint32_t>(event.xclient.data.l[0]));
        // Slot 1 is the asker's window, whose id is recorded as the answer.
        answer(static_cast<unsigned long>(event.xclient.data.l[1]));
    }
}

void X11InstanceSelection::answer(unsigned long requester) {
    // On our own window, so that no error can come of it however the requester fares.
    XChangeProperty(display_, window_, answers_, XA_WINDOW, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&requester), 1);
    // Flushed so that the asker, watching our window, sees the answer without waiting for later
    // requests.
    XFlush(display_);
}

} // namespace backend
