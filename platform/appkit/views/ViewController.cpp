/*
 * Loads a controller's view lazily and keeps the view's back pointer to its controller consistent
 * as views are set, swapped or taken. It runs the will/did appearance callbacks around each
 * visibility change. It also maintains a tree of child controllers, owned by shared pointers, with
 * raw parent back pointers. For the responder chain, the controller leads to its view's superview,
 * or to the window the view is content of.
 */
#include "platform/appkit/views/ViewController.h"

#include "platform/appkit/windows/Window.h"

#include <algorithm>

namespace appkit {

ViewController::ViewController() = default;

// Back pointers are cleared so the view and the children, which may outlive this controller, hold
// no dangling pointer to it.
ViewController::~ViewController() {
    if (view_ && view_->viewController_ == this)
        view_->viewController_ = nullptr;
    for (auto& child : children_)
        child->parent_ = nullptr;
}

std::shared_ptr<PlatformView> ViewController::view() {
    // loading_ stops a loadView that calls view() from recursing; such a call returns the view as
    // set so far, which may be null.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_)
            setView(std::make_shared<PlatformView>());
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    setView(std::make_shared<PlatformView>());
}

void ViewController::setView(std::shared_ptr<PlatformView> view) {
    if (view == view_)
        return;
    if (view_ && view_->viewController_ == this)
        view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) {
        // A view held by another controller is taken from it, and that controller's view_ is
        // reset.
        if (view_->viewController_ && view_->viewController_ != this)
            view_->viewController_->view_.reset();
        view_->viewController_ = this;
        view_->updateControllerAppearance();
    }
}

void ViewController::transitionAppearance(bool onScreen) {
    if (onScreen == appeared_)
        return;
    auto keep = sharedController();
    if (onScreen) {
        viewWillAppear();
        appeared_ = true;
        viewDidAppear();
    } else {
        viewWillDisappear();
        appeared_ = false;
        viewDidDisappear();
    }
}

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (child)
        insertChild(std::move(child), children_.size());
}

void ViewController::insertChild(std::shared_ptr<ViewController> child, std::size_t index) {
    if (!child || child.get() == this)
        return;
    for (ViewController* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        if (ancestor == child.get())
            return; // a controller cannot become a child of its own descendant
    if (child->parent_ == this) {
        auto found = std::find(children_.begin(), children_.end(), child);
        children_.erase(found);
    } else {
        child->removeFromParent();
    }
    // Example: with children [A, B, C], insertChild(A, 2) erases A first, leaving [B, C]; the
    // clamped index 2 then gives [B, C, A].
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
}

void ViewController::removeChild(std::size_t index) {
    if (index >= children_.size())
        return;
    auto child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
}

void ViewController::removeFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    auto found =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    if (found != siblings.end())
        parent_->removeChild(static_cast<std::size_t>(found - siblings.begin()));
    parent_ = nullptr;
}

Responder* ViewController::nextResponder() const {
    if (!view_)
        return Responder::nextResponder();
    if (PlatformView* super = view_->superview())
        return super;
    // The window is returned only when the view is its content view; any other view without a
    // superview falls back to the base responder.
    if (Window* window = view_->window(); window && window->contentView() == view_)
        return window;
    return Responder::nextResponder();
}

} // namespace appkit
