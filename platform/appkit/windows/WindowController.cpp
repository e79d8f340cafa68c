/*
 * Holds a shared pointer to a window and keeps the window's windowController_ back-pointer aimed
 * at itself while it holds it. The other calls forward to the window and do nothing when there is
 * none. setWindow and the destructor clear that back-pointer only when it still names this
 * controller, so they never detach a controller that has since taken the window over.
 */
#include "platform/appkit/windows/WindowController.h"

#include "platform/appkit/windows/Window.h"

namespace appkit {

WindowController::WindowController(std::shared_ptr<Window> window) {
    setWindow(std::move(window));
}

WindowController::~WindowController() {
    if (window_ && window_->windowController_ == this)
        window_->windowController_ = nullptr;
}

void WindowController::setWindow(std::shared_ptr<Window> window) {
    // The old window is released before the new one is taken. Passing the same window clears the
    // pointer and then sets it again.
    if (window_ && window_->windowController_ == this)
        window_->windowController_ = nullptr;
    window_ = std::move(window);
    if (window_)
        window_->windowController_ = this;
}

std::shared_ptr<ViewController> WindowController::contentViewController() const {
    return window_ ? window_->contentViewController() : nullptr;
}

void WindowController::setContentViewController(std::shared_ptr<ViewController> controller) {
    if (window_)
        window_->setContentViewController(std::move(controller));
}

void WindowController::showWindow() {
    if (window_)
        window_->makeKeyAndOrderFront();
}

void WindowController::close() {
    if (window_)
        window_->close();
}

} // namespace appkit
