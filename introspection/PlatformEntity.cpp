/*
 * Implements the parent and child links of the view, controller and window trees, and the marks
 * introspection stores on platform objects as associated values under private keys. An anchor
 * lookup goes from an introspection view, through such a mark, to its controller. From there it
 * goes through the process-wide store, by the controller's id, to the anchor controller, whose
 * view is used only when already loaded.
 */
#include "introspection/PlatformEntity.h"

#include "introspection/IntrospectionView.h"

namespace introspection {

namespace {

// Keys of the marks, by the addresses of these variables.
const char isIntrospectionPlatformEntityKey = 0;
// Only the address of each key matters, not its value; two separate variables keep the two marks
// apart.
const char introspectionControllerKey = 0;

// Turns a list of owning pointers into plain pointers in the same order, so walks keep the
// platform's child order; the result owns nothing.
template <class T, class Pointer> std::vector<T*> rawPointers(const std::vector<Pointer>& pointers) {
    std::vector<T*> result;
    result.reserve(pointers.size());
    for (const auto& p : pointers)
        result.push_back(p.get());
    return result;
}

// Null when the store has no entry for the controller's id, or when the anchor controller has
// gone, since the entry holds it only weakly.
std::shared_ptr<IntrospectionAnchorPlatformViewController>
pairedAnchor(const IntrospectionPlatformViewController& controller) {
    const auto& store = IntrospectionStore::shared();
    auto entry = store.find(controller.id());
    return entry == store.end() ? nullptr : entry->second.anchor.lock();
}

} // namespace

appkit::PlatformView* ancestorOf(const appkit::PlatformView& view) {
    return view.superview();
}
appkit::ViewController* ancestorOf(const appkit::ViewController& controller) {
    return controller.parent();
}
appkit::Window* ancestorOf(const appkit::Window&) {
    return nullptr;
}

std::vector<appkit::PlatformView*> descendantsOf(const appkit::PlatformView& view) {
    return rawPointers<appkit::PlatformView>(view.subviews());
}
std::vector<appkit::ViewController*> descendantsOf(const appkit::ViewController& controller) {
    return rawPointers<appkit::ViewController>(controller.children());
}
std::vector<appkit::Window*> descendantsOf(const appkit::Window&) {
    return {};
}

bool isDescendant(const appkit::PlatformView& view, const appkit::PlatformView& of) {
    return view.isDescendantOf(&of);
}
// Starts at the parent, so a controller never descends from itself. With C under P under G,
// testing C against G checks P and then G, and is true; testing C against C is false.
bool isDescendant(const appkit::ViewController& controller, const appkit::ViewController& of) {
    for (const appkit::ViewController* parent = controller.parent(); parent; parent = parent->parent())
        if (parent == &of)
            return true;
    return false;
}
bool isDescendant(const appkit::Window&, const appkit::Window&) {
    return false;
}

void markIntrospectionPlatformEntity(appkit::Object& object) {
    appkit::setAssociatedObject(object, &isIntrospectionPlatformEntityKey, true);
}

bool isIntrospectionPlatformEntity(const appkit::Object& object) {
    const bool* marked = appkit::associatedValue<bool>(object, &isIntrospectionPlatformEntityKey);
    return marked && *marked;
}

// Stored weakly, so the mark does not keep the controller alive.
void setIntrospectionController(appkit::PlatformView& view,
                                const std::shared_ptr<IntrospectionPlatformViewController>& controller) {
    appkit::setAssociatedObject(view, &introspectionControllerKey,
                                std::weak_ptr<IntrospectionPlatformViewController>(controller));
}

std::shared_ptr<IntrospectionPlatformViewController>
introspectionController(const appkit::PlatformView& view) {
    return appkit::associatedReference<IntrospectionPlatformViewController>(view,
                                                                            &introspectionControllerKey);
}

// Never loads the anchor's view, so a pair whose anchor view has not loaded yet gives null.
appkit::PlatformView* introspectionAnchorEntity(const appkit::PlatformView& entity) {
    auto controller = introspectionController(entity);
    if (!controller)
        return nullptr;
    auto anchor = pairedAnchor(*controller);
    return anchor ? anchor->viewIfLoaded().get() : nullptr;
}

// Any controller other than an introspection controller gives null.
appkit::ViewController* introspectionAnchorEntity(const appkit::ViewController& entity) {
    const auto* controller = dynamic_cast<const IntrospectionPlatformViewController*>(&entity);
    return controller ? pairedAnchor(*controller).get() : nullptr;
}

appkit::Window* introspectionAnchorEntity(const appkit::Window&) {
    return nullptr;
}

} // namespace introspection
