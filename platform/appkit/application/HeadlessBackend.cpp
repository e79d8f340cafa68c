/*
 * Records what presenters are asked to do (shadow changes, presents with the last display list,
 * drags), and makes processEvents a timed sleep that wakeUp ends early.
 */
#include "platform/appkit/application/HeadlessBackend.h"

namespace appkit {

void HeadlessPresenter::windowDidChange(Window&, WindowChange change) {
    if (change == WindowChange::shadow)
        ++shadows_;
}

void HeadlessPresenter::present(Window&, const ui::DisplayList& displayList) {
    last_ = displayList;
    ++presents_;
}

void HeadlessPresenter::beginWindowDrag(Window&, const Event&) {
    ++drags_;
}

std::unique_ptr<WindowPresenter> HeadlessBackend::makePresenter(Window&) {
    return std::make_unique<HeadlessPresenter>();
}

void HeadlessBackend::processEvents(std::chrono::nanoseconds maxWait) {
    std::unique_lock lock(mutex_);
    // The predicate catches a wakeUp that came before the wait, and clearing woken_ lets the next
    // call sleep again.
    condition_.wait_for(lock, maxWait, [this] { return woken_; });
    woken_ = false;
}

void HeadlessBackend::wakeUp() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    condition_.notify_all();
}

} // namespace appkit
