/*
 * Stores the root view and sizing options until its hosting view is loaded, then forwards changes
 * to that view; loadView builds the view from the stored values.
 */
#include "platform/appkit/views/HostingController.h"

namespace appkit {

HostingController::HostingController(ui::View rootView) : rootView_(std::move(rootView)) {}

ui::View HostingController::rootView() const {
    // Once the view is loaded, its hosting view's root is the current one.
    auto view = std::dynamic_pointer_cast<HostingView>(viewIfLoaded());
    return view ? view->rootView() : rootView_;
}

void HostingController::setRootView(ui::View rootView) {
    // The stored copy is kept current too, so a later load uses the latest root.
    rootView_ = rootView;
    if (auto view = std::dynamic_pointer_cast<HostingView>(viewIfLoaded()))
        view->setRootView(std::move(rootView));
}

void HostingController::setSizingOptions(HostingSizingOptions options) {
    sizingOptions_ = options;
    if (auto view = std::dynamic_pointer_cast<HostingView>(viewIfLoaded()))
        view->setSizingOptions(options);
}

std::shared_ptr<HostingView> HostingController::hostingView() {
    return std::dynamic_pointer_cast<HostingView>(view());
}

void HostingController::loadView() {
    auto view = std::make_shared<HostingView>(rootView_);
    view->setSizingOptions(sizingOptions_);
    setView(view); // first, so that hosted controllers find this one as their parent
    // Sized after setView, so the initial frame is the content's fitting size.
    view->setFrameSize(view->fittingSize());
}

} // namespace appkit
