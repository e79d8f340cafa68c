// Event dispatch in a window: hit-testing its title bar and content, routing presses, drags and
// keys to views and their recognisers.
#include "platform/appkit/windows/Window.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/GestureRecognizer.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/Toolbar.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"
#include "platform/views/layout/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace appkit {

namespace {

bool isPress(EventType type) {
    return type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
           type == EventType::otherMouseDown;
}

bool isDragOrRelease(EventType type) {
    switch (type) {
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
        return true;
    default:
        return false;
    }
}

bool isRelease(EventType type) {
    return type == EventType::leftMouseUp || type == EventType::rightMouseUp ||
           type == EventType::otherMouseUp;
}

/// Lets the gesture recognisers of `target` and its ancestors see the event first.
void offerToRecognizers(PlatformView* target, const Event& event) {
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (PlatformView* v = target; v; v = v->superview())
        for (const auto& r : v->gestureRecognizers())
            recognizers.push_back(r);
    for (const auto& r : recognizers)
        if (r->isEnabled())
            r->handleEvent(event);
}

/// Offers a key-down to the keyboard shortcuts of the hosted buttons in `view` and below it,
/// in view order; true when one took it.
bool performKeyboardShortcut(PlatformView& view, const Event& event) {
    if (view.isHidden())
        return false;
    if (auto* hosting = dynamic_cast<HostingView*>(&view); hosting && hosting->performKeyboardShortcut(event))
        return true;
    const auto subviews = view.subviews(); // a pressed button may change the tree
    for (const auto& subview : subviews)
        if (performKeyboardShortcut(*subview, event))
            return true;
    return false;
}

} // namespace

// MARK: Events

PlatformView* Window::hitTestTitlebar(Point point) {
    if (!styleMask_.contains(WindowStyleMask::titled()) || !titlebarView_)
        return nullptr;
    for (const auto& button : titlebarView_->subviews())
        if (!button->isHidden() && button->frame().contains(point))
            return button.get();
    return nullptr;
}

void Window::trackPointerOverTitlebarButtons(Point point) {
    bool over = false;
    if (styleMask_.contains(WindowStyleMask::titled()) && titlebarView_) {
        // The group of buttons, with the gaps between them, shows its marks together.
        std::optional<Rect> group;
        for (const auto& button : titlebarView_->subviews())
            if (!button->isHidden())
                group = group ? group->unionWith(button->frame()) : button->frame();
        over = group && group->contains(point);
    }
    if (over == pointerOverButtons_)
        return;
    pointerOverButtons_ = over;
    viewsNeedDisplay();
}

PlatformView* Window::hitTestContent(Point point) {
    return contentView_ ? contentView_->hitTest(point) : nullptr;
}

void Window::sendEvent(const Event& event) {
    if (ignoresMouseEvents_ && event.isMouseEvent())
        return;
    auto keep = sharedWindow();
    const EventType type = event.type();
    const Point location = event.locationInWindow();
    notePointer(event);

    if (isPress(type)) {
        hideTooltip();
        if (attachedSheet_) {
            // The window waits for its sheet; only its title bar still moves it, and its border
            // still resizes it.
            if (const ResizeEdges edges = resizeEdgesAt(location);
                type == EventType::leftMouseDown && edges.any())
                performWindowResize(event, edges);
            else if (!hitTestTitlebar(location))
                mouseDown(event);
            return;
        }
        // The press goes to what is under the pointer now: content scrolled or changed since
        // the last layout is laid out first, and hover follows the pointer there.
        setNeedsHoverUpdate();
        layoutContentAndHover();
        if (type == EventType::leftMouseDown) {
            if (const ResizeEdges edges = resizeEdgesAt(location); edges.any()) {
                performWindowResize(event, edges);
                return;
            }
        }
        PlatformView* target = hitTestTitlebar(location);
        if (!target)
            target = hitTestContent(location);
        mouseDownView_ = target ? target->sharedView() : nullptr;
        // A click gives keyboard focus to the view clicked, when it takes it.
        if (target && target != firstResponder_ && target->acceptsFirstResponder())
            makeFirstResponder(target);
        offerToRecognizers(target, event);
        target ? target->dispatchEvent(event) : dispatchEvent(event);
        return;
    }
    if (isDragOrRelease(type)) {
        std::shared_ptr<PlatformView> target = mouseDownView_.lock();
        if (!target && attachedSheet_)
            return;
        if (!target) {
            PlatformView* hit = hitTestContent(location);
            target = hit ? hit->sharedView() : nullptr;
        }
        if (isRelease(type))
            mouseDownView_.reset();
        offerToRecognizers(target.get(), event);
        target ? target->dispatchEvent(event) : dispatchEvent(event);
        return;
    }
    switch (type) {
    case EventType::mouseMoved:
    case EventType::mouseEntered:
        trackHover(event);
        return;
    case EventType::mouseExited:
        pointerLeft(event);
        return;
    case EventType::scrollWheel:
    case EventType::magnify: {
        PlatformView* hit = hitTestContent(location);
        offerToRecognizers(hit, event);
        hit ? hit->dispatchEvent(event) : dispatchEvent(event);
        return;
    }
    case EventType::pressure: {
        std::shared_ptr<PlatformView> target = mouseDownView_.lock();
        if (!target) {
            PlatformView* hit = hitTestContent(location);
            target = hit ? hit->sharedView() : nullptr;
        }
        offerToRecognizers(target.get(), event);
        target ? target->pressureChange(event) : pressureChange(event);
        return;
    }
    case EventType::keyDown:
    case EventType::keyUp:
    case EventType::flagsChanged:
        if (type == EventType::keyDown)
            hideTooltip(); // typing puts help away
        if (attachedSheet_)
            return;
        if (firstResponder_ && firstResponder_ != this)
            firstResponder_->dispatchEvent(event);
        else
            dispatchEvent(event);
        return;
    default:
        return;
    }
}

void Window::pointerLeft(const Event& event) {
    trackPointerOverTitlebarButtons({-1e9, -1e9});
    if (presenter_)
        presenter_->showResizePointer({});
    auto previous = hoveredView_.lock();
    hoveredView_.reset();
    if (previous)
        previous->mouseExited(event);
    else if (contentView_)
        contentView_->mouseExited(event);
}

void Window::trackHover(const Event& event) {
    auto keep = sharedWindow();
    const Point location = event.locationInWindow();
    trackPointerOverTitlebarButtons(location);
    if (presenter_)
        presenter_->showResizePointer(resizeEdgesAt(location));
    PlatformView* hit = hitTestContent(location);
    auto previous = hoveredView_.lock();
    if (previous && previous.get() != hit) {
        previous->mouseExited(Event::mouseEvent({.type = EventType::mouseExited,
                                                 .location = location,
                                                 .modifierFlags = event.modifierFlags(),
                                                 .timestamp = event.timestamp(),
                                                 .window = keep}));
    }
    hoveredView_ = hit ? hit->sharedView() : nullptr;
    if (hit)
        event.type() == EventType::mouseEntered ? hit->mouseEntered(event) : hit->mouseMoved(event);
}

void Window::notePointer(const Event& event) {
    switch (event.type()) {
    case EventType::mouseExited:
        pointerOnScreen_.reset();
        return;
    case EventType::scrollWheel:
    case EventType::magnify:
        break;
    default:
        if (!event.isMouseEvent())
            return;
    }
    pointerOnScreen_ = convertPointToScreen(event.locationInWindow());
    pointerModifiers_ = event.modifierFlags();
    pointerTimestamp_ = event.timestamp();
}

std::optional<Point> Window::pointerLocation() const {
    if (!pointerOnScreen_)
        return std::nullopt;
    return convertPointFromScreen(*pointerOnScreen_);
}

void Window::updateHoverAtPointer() {
    needsHoverUpdate_ = false;
    const std::optional<Point> location = pointerLocation();
    if (!visible_ || ignoresMouseEvents_ || attachedSheet_ || mouseDownView_.lock())
        return;
    auto keep = sharedWindow();
    if (!location || !Rect{0, 0, frame_.width(), frame_.height()}.contains(*location)) {
        // The pointer left while a sheet or a chooser had it, or the window moved away from it:
        // what it hovered is left now, not when it next comes back.
        if (hoveredView_.lock())
            pointerLeft(Event::mouseEvent({.type = EventType::mouseExited,
                                           .location = location.value_or(Point{-1, -1}),
                                           .modifierFlags = pointerModifiers_,
                                           .timestamp = pointerTimestamp_,
                                           .window = keep}));
        return;
    }
    trackHover(Event::mouseEvent({.type = EventType::mouseMoved,
                                  .location = *location,
                                  .modifierFlags = pointerModifiers_,
                                  .timestamp = pointerTimestamp_,
                                  .window = keep}));
}

void Window::layoutContentAndHover() {
    if (!contentView_)
        return;
    contentView_->layoutSubtreeIfNeeded();
    if (!needsHoverUpdate_)
        return;
    updateHoverAtPointer();
    // What the hover changed is laid out too, so that it shows in the same drawing.
    contentView_->layoutSubtreeIfNeeded();
}

void Window::mouseDown(const Event& event) {
    const bool inTitlebar = styleMask_.contains(WindowStyleMask::titled()) &&
                            event.locationInWindow().y >= frame_.height() - titlebarHeight();
    if (movableByBackground_ || inTitlebar)
        performWindowDrag(event);
}

void Window::keyDown(const Event& event) {
    // The end of the responder chain: no focused view took the key. Return and Escape (and the
    // other shortcuts of the window's buttons) press the button that has them.
    if (!contentView_ || attachedSheet_ || performKeyboardShortcut(*contentView_, event))
        return;
    // A page key then scrolls the scroll view under the pointer.
    for (PlatformView* view = hoveredView_.lock().get(); view; view = view->superview())
        if (auto* hosting = dynamic_cast<HostingView*>(view)) {
            ui::ViewHost& host = hosting->host();
            const std::optional<Point> pointer = host.pointerLocation();
            const ui::KeyEvent key{.kind = ui::KeyEvent::Kind::down, .keyCode = event.keyCode()};
            if (ui::scrollForPageKey(key, host.focusedElement(),
                                     pointer ? host.hitTest(*pointer) : std::vector<ui::Element*>{}))
                return;
        }
}

Responder* Window::nextResponder() const {
    return Responder::nextResponder();
}

void Window::performWindowDrag(const Event& event) {
    if (!movable_)
        return;
    ensurePresenter();
    presenter_->beginWindowDrag(*this, event);
}

bool Window::setMarkedText(const ui::MarkedText& marked) {
    auto keep = sharedWindow();
    Responder* target = attachedSheet_ ? nullptr : firstResponder_;
    return target && target != this && target->setMarkedText(marked);
}

std::optional<Rect> Window::textInputCaretRect() const {
    if (attachedSheet_ || !firstResponder_ || firstResponder_ == this)
        return std::nullopt;
    return firstResponder_->textInputCaretRect();
}

} // namespace appkit
