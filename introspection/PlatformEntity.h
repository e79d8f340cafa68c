#pragma once
// The platform objects introspection walks: views (`appkit::PlatformView` and its subclasses),
// view controllers and windows. Each belongs to a family (its `EntityBase`), whose members form
// a tree: a view's parent is its superview, a controller's its parent controller; a window has
// neither parent nor children.
//
// The searches start from the introspection view's controller (IntrospectionView.h), find its
// anchor, and look for an object of the wanted class either between the anchor and the
// introspection view in tree order (`receiver`: the platform objects of the content itself) or
// among the introspection view's ancestors (`ancestor`). Objects marked as introspection's own
// are never results.
#include "platform/appkit/application/Object.h"
#include "platform/appkit/views/PlatformView.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/Window.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace introspection {

class IntrospectionPlatformViewController;

template <class T>
concept PlatformEntity = std::derived_from<T, appkit::PlatformView> ||
    std::derived_from<T, appkit::ViewController> || std::derived_from<T, appkit::Window>;

/// The family the relatives of an entity of class `T` belong to.
template <PlatformEntity T>
using EntityBase = std::conditional_t<
    std::derived_from<T, appkit::PlatformView>, appkit::PlatformView,
    std::conditional_t<std::derived_from<T, appkit::ViewController>, appkit::ViewController, appkit::Window>>;

// ---- the tree of each family ----------------------------------------------------------------

/// The parent: the superview, the parent controller; a window has none.
appkit::PlatformView* ancestorOf(const appkit::PlatformView& view);
appkit::ViewController* ancestorOf(const appkit::ViewController& controller);
appkit::Window* ancestorOf(const appkit::Window& window);

/// The direct children, in the platform's order.
std::vector<appkit::PlatformView*> descendantsOf(const appkit::PlatformView& view);
std::vector<appkit::ViewController*> descendantsOf(const appkit::ViewController& controller);
std::vector<appkit::Window*> descendantsOf(const appkit::Window& window);

/// A view descends from itself and from every view above it; a controller only from the
/// controllers above it (not from itself); a window from nothing.
bool isDescendant(const appkit::PlatformView& view, const appkit::PlatformView& of);
bool isDescendant(const appkit::ViewController& controller, const appkit::ViewController& of);
bool isDescendant(const appkit::Window& window, const appkit::Window& of);

// ---- walks ----------------------------------------------------------------------------------

/// Whether `candidate` is an object of class `T`. Asking a family's base class of one of its
/// members is always true and needs no cast.
template <class T, class Base> bool isOfClass(Base& candidate) {
    if constexpr (std::is_base_of_v<T, Base>)
        return true;
    else
        return dynamic_cast<T*>(&candidate) != nullptr;
}

/// The parent, its parent and so on to the root (the entity itself not included).
template <class Base> std::vector<Base*> ancestors(const Base& entity) {
    std::vector<Base*> result;
    for (Base* parent = ancestorOf(entity); parent; parent = ancestorOf(*parent))
        result.push_back(parent);
    return result;
}

/// Visits every descendant depth first in pre-order (a node, then its first child's subtree,
/// then the next child), the entity itself not included, until `visit` returns false. Children
/// lists are read only when the walk gets to them. Returns false when stopped.
template <class Base> bool forEachDescendant(const Base& entity, const std::function<bool(Base&)>& visit) {
    for (Base* child : descendantsOf(entity)) {
        if (!visit(*child) || !forEachDescendant(*child, visit))
            return false;
    }
    return true;
}

template <class Base> std::vector<Base*> allDescendants(const Base& entity) {
    std::vector<Base*> result;
    forEachDescendant<Base>(entity, [&](Base& d) {
        result.push_back(&d);
        return true;
    });
    return result;
}

/// The closest entity, starting from `entity` itself and going up, that `other` descends from.
template <class Base> Base* nearestCommonAncestor(Base& entity, const Base& other) {
    for (Base* current = &entity; current; current = ancestorOf(*current))
        if (isDescendant(other, *current))
            return current;
    return nullptr;
}

/// The descendants of `entity` in walk order from the first `bottom` (included) up to the
/// first `top` after it (excluded), compared by identity: whatever comes before `bottom`, a
/// `top` included, is skipped. Empty when `bottom` is never met, to the end when no `top`
/// follows it. The walk stops at that `top`.
template <class Base>
std::vector<Base*> allDescendantsBetween(const Base& entity, const Base* bottom, const Base* top) {
    std::vector<Base*> result;
    bool started = false;
    forEachDescendant<Base>(entity, [&](Base& d) {
        started = started || &d == bottom;
        if (!started)
            return true;
        if (&d == top)
            return false;
        result.push_back(&d);
        return true;
    });
    return result;
}

// ---- marks ----------------------------------------------------------------------------------

/// Marks an object as introspection's own (anchors, introspection views and their controllers).
void markIntrospectionPlatformEntity(appkit::Object& object);
/// True only when the object carries the mark with the value true.
bool isIntrospectionPlatformEntity(const appkit::Object& object);
/// Stores on an introspection view the controller that owns it, without retaining it.
void setIntrospectionController(appkit::PlatformView& view,
                                const std::shared_ptr<IntrospectionPlatformViewController>& controller);
/// The controller stored on a view; null when none, gone, or of another class.
std::shared_ptr<IntrospectionPlatformViewController>
introspectionController(const appkit::PlatformView& view);

/// The anchor paired with an introspection entity: for the introspection controller, its
/// anchor controller; for the introspection view, the anchor controller's view; else none.
appkit::PlatformView* introspectionAnchorEntity(const appkit::PlatformView& entity);
appkit::ViewController* introspectionAnchorEntity(const appkit::ViewController& entity);
appkit::Window* introspectionAnchorEntity(const appkit::Window& entity);

// ---- searches -------------------------------------------------------------------------------

/// The first object of class `T` (subclasses included) drawn between the anchor paired with
/// `front` and `front` itself, leaving out introspection's own objects.
template <PlatformEntity T> std::shared_ptr<T> receiver(EntityBase<T>& front) {
    using Base = EntityBase<T>;
    Base* anchor = introspectionAnchorEntity(front);
    if (!anchor)
        return nullptr;
    Base* common = nearestCommonAncestor(*anchor, front);
    if (!common)
        return nullptr;
    std::shared_ptr<T> found;
    bool started = false;
    // From the anchor on, the walk stops at the front entity, and at the first match.
    forEachDescendant<Base>(*common, [&](Base& candidate) {
        started = started || &candidate == anchor;
        if (!started)
            return true;
        if (&candidate == &front)
            return false;
        if (isIntrospectionPlatformEntity(candidate))
            return true;
        if (isOfClass<T>(candidate))
            found = candidate.template sharedAs<T>();
        return !found;
    });
    return found;
}

/// The first ancestor of `entity` of class `T`, leaving out introspection's own objects.
template <PlatformEntity T> std::shared_ptr<T> ancestor(EntityBase<T>& entity) {
    for (auto* candidate : ancestors(entity)) {
        if (isIntrospectionPlatformEntity(*candidate))
            continue;
        if (isOfClass<T>(*candidate))
            if (auto shared = candidate->template sharedAs<T>())
                return shared;
    }
    return nullptr;
}

} // namespace introspection
