/*
 * Implements the two controllers placed around introspected content and a process-wide store
 * pairing them by modifier id. Each create registers its controller under that id; loadView gives
 * each a plain platform view marked as introspection's own, and the introspection controller runs
 * its handler when its view loads and again when it appears.
 */
#include "introspection/IntrospectionView.h"

namespace introspection {

std::unordered_map<foundation::UUID, IntrospectionStore::Pair>& IntrospectionStore::shared() {
    static std::unordered_map<foundation::UUID, Pair> store;
    return store;
}

std::shared_ptr<IntrospectionAnchorPlatformViewController>
IntrospectionAnchorPlatformViewController::create(const foundation::UUID& id) {
    std::shared_ptr<IntrospectionAnchorPlatformViewController> controller(
        new IntrospectionAnchorPlatformViewController());
    markIntrospectionPlatformEntity(*controller);
    // operator[] creates the Pair on the first of the two registrations, so either controller may
    // be created first.
    IntrospectionStore::shared()[id].anchor = controller;
    return controller;
}

void IntrospectionAnchorPlatformViewController::loadView() {
    auto view = std::make_shared<appkit::PlatformView>();
    markIntrospectionPlatformEntity(*view);
    setView(std::move(view));
}

std::shared_ptr<IntrospectionPlatformViewController>
IntrospectionPlatformViewController::create(const foundation::UUID& id, Handler handler) {
    std::shared_ptr<IntrospectionPlatformViewController> controller(
        new IntrospectionPlatformViewController(id));
    // The wrapper holds only a weak reference, so the controller doesn't keep itself alive through
    // its own handler; once it is gone, the wrapper does nothing.
    std::weak_ptr<IntrospectionPlatformViewController> weak = controller;
    controller->handler = [weak, handler = std::move(handler)] {
        auto self = weak.lock();
        if (self && handler)
            handler(*self);
    };
    markIntrospectionPlatformEntity(*controller);
    IntrospectionStore::shared()[id].controller = controller;
    return controller;
}

void IntrospectionPlatformViewController::loadView() {
    auto view = std::make_shared<appkit::PlatformView>();
    setIntrospectionController(
        *view, std::static_pointer_cast<IntrospectionPlatformViewController>(sharedController()));
    markIntrospectionPlatformEntity(*view);
    setView(std::move(view));
}

void IntrospectionPlatformViewController::viewDidLoad() {
    appkit::ViewController::viewDidLoad();
    // A copy: a successful run clears the handler while it runs.
    if (auto run = handler)
        run();
}

void IntrospectionPlatformViewController::viewDidAppear() {
    appkit::ViewController::viewDidAppear();
    // Copied for the same reason as in viewDidLoad.
    if (auto run = handler)
        run();
}

} // namespace introspection
