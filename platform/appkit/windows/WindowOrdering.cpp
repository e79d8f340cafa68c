// A window's ordering, key and main state, closing and miniaturizing.
#include "platform/appkit/windows/Window.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/GestureRecognizer.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/Toolbar.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace appkit {

// MARK: Ordering, key and main state

bool Window::isKeyWindow() const {
    // Key state lives in the application: this compares the application's key window to this one,
    // so it is true only for the one window the application names.
    return Application::shared().keyWindow() == this;
}

bool Window::isMainWindow() const {
    return Application::shared().mainWindow() == this;
}

// A window with neither the titled nor the resizable style, such as a borderless fixed one, never
// takes key; canBecomeMainWindow applies the same test.
bool Window::canBecomeKeyWindow() const {
    return styleMask_.contains(WindowStyleMask::titled()) ||
           styleMask_.contains(WindowStyleMask::resizable());
}

bool Window::canBecomeMainWindow() const {
    return styleMask_.contains(WindowStyleMask::titled()) ||
           styleMask_.contains(WindowStyleMask::resizable());
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    makeKeyWindow();
}

// A window that cannot become key is left as it is and is not made main either; one that becomes
// key also becomes main when it can.
void Window::makeKeyWindow() {
    if (!canBecomeKeyWindow())
        return;
    Application::shared().setKeyWindow(this);
    if (canBecomeMainWindow())
        Application::shared().setMainWindow(this);
}

void Window::makeMainWindow() {
    if (canBecomeMainWindow())
        Application::shared().setMainWindow(this);
}

void Window::orderFront() {
    orderWindow(WindowOrderingMode::above, nullptr);
}

// Here this orders the window exactly as orderFront does.
void Window::orderFrontRegardless() {
    orderFront();
}

void Window::orderBack() {
    orderWindow(WindowOrderingMode::below, nullptr);
}

void Window::orderOut() {
    Application::shared().removeFromScreen(*this);
}

void Window::orderWindow(WindowOrderingMode place, const Window* relativeTo) {
    if (place == WindowOrderingMode::out) {
        orderOut();
        return;
    }
    // Ordering a window in clears closed_, so a later close() runs again, and it ends a
    // miniaturization without the miniaturize notifications that windowSystemDidMiniaturize posts.
    closed_ = false;
    if (std::exchange(miniaturized_, false))
        notify(WindowChange::miniaturization);
    Application::shared().orderWindow(*this, place, relativeTo);
}

void Window::close() {
    // Returns early only when the window is both closed and hidden; a window marked closed but
    // still visible is closed again.
    if (closed_ && !visible_)
        return;
    // Holds the window alive until close returns, even when a delegate or observer drops its last
    // other reference.
    auto keep = sharedWindow();
    closed_ = true;
    if (auto d = delegate())
        d->windowWillClose(*this);
    NotificationCenter::defaultCenter().post(willCloseNotification, this);
    if (attachedSheet_)
        endSheet(*attachedSheet_, ModalResponse::abort());
    // Sheets queued behind the attached one were never shown: each completion hears abort, in
    // queue order.
    while (!pendingSheets_.empty()) {
        auto pending = std::move(pendingSheets_.front());
        pendingSheets_.pop_front();
        if (pending.completion)
            pending.completion(ModalResponse::abort());
    }
    // When this window is itself a sheet, its parent ends it with stop.
    if (sheetParent_)
        sheetParent_->endSheet(*this, ModalResponse::stop());
    if (parent_)
        parent_->removeChildWindow(*this);
    orderOut();
    notify(WindowChange::closed);
}

void Window::performClose() {
    // The user's close: it needs the closable style and the delegate's consent, neither of which
    // close() checks.
    if (!styleMask_.contains(WindowStyleMask::closable()))
        return;
    if (auto d = delegate(); d && !d->windowShouldClose(*this))
        return;
    close();
}

void Window::miniaturize() {
    if (!styleMask_.contains(WindowStyleMask::miniaturizable()))
        return;
    windowSystemDidMiniaturize(true);
}

void Window::deminiaturize() {
    windowSystemDidMiniaturize(false);
}

void Window::windowSystemDidMiniaturize(bool miniaturized) {
    // Repeats of the current state are ignored, and a hidden window cannot miniaturize, though a
    // hidden miniaturized one can still come back.
    if (miniaturized == miniaturized_ || (miniaturized && !visible_))
        return;
    auto keep = sharedWindow();
    auto& center = NotificationCenter::defaultCenter();
    if (miniaturized) {
        // The window stays on the application's list, and the window system keeps it as an
        // icon (a task-bar entry) from which the user brings it back.
        center.post(willMiniaturizeNotification, this);
        miniaturized_ = true;
        notify(WindowChange::miniaturization);
        // Only key state is given up here; main state stays with the window.
        if (isKeyWindow())
            Application::shared().setKeyWindow(nullptr);
        center.post(didMiniaturizeNotification, this);
        return;
    }
    miniaturized_ = false;
    notify(WindowChange::miniaturization);
    // Coming back from the icon makes the window key and brings it to the front.
    makeKeyAndOrderFront();
    center.post(didDeminiaturizeNotification, this);
}

bool Window::appearsActive() const {
    // Another application's window has the focus: nothing of ours looks active.
    if (!Application::shared().isActive())
        return false;
    if (isKeyWindow() || isMainWindow())
        return true;
    // An attached sheet that looks active, checked down the chain of sheets, makes its parent look
    // active too.
    return attachedSheet_ && attachedSheet_->appearsActive();
}

void Window::postKeyChange(bool becameKey) {
    if (!becameKey)
        hideTooltip(); // help belongs to the window the user works in
    notify(WindowChange::keyState);
    viewsNeedDisplay();
    if (auto d = delegate())
        becameKey ? d->windowDidBecomeKey(*this) : d->windowDidResignKey(*this);
    // Order: change notification, redraw, delegate, then the default center's notification.
    NotificationCenter::defaultCenter().post(becameKey ? didBecomeKeyNotification : didResignKeyNotification,
                                             this);
}

void Window::postMainChange(bool becameMain) {
    viewsNeedDisplay();
    if (auto d = delegate())
        becameMain ? d->windowDidBecomeMain(*this) : d->windowDidResignMain(*this);
    NotificationCenter::defaultCenter().post(
        becameMain ? didBecomeMainNotification : didResignMainNotification, this);
}

} // namespace appkit
