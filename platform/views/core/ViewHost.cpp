#include "platform/views/core/ViewHost.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/input/KeyboardControl.h"
#include "platform/views/layout/ScrollView.h"

#include <algorithm>

namespace ui {

namespace {
/// Passes of build-layout-actions one update may run before leaving the rest to the next one
/// (an action that always dirties the tree must not hang the main thread).
constexpr int maximumPassesPerUpdate = 8;
} // namespace

ViewHost::ViewHost() : alive_(std::make_shared<ViewHost*>(this)) {
    std::weak_ptr<ViewHost*> weak = alive_;
    requestUpdate_ = [weak] {
        dispatch::DispatchQueue::main().async([weak] {
            if (auto host = weak.lock())
                (*host)->updateIfNeeded();
        });
    };
}

ViewHost::ViewHost(View root) : ViewHost() {
    setRoot(std::move(root));
}

ViewHost::~ViewHost() {
    if (root_element_)
        root_element_->unmount();
    // The views go away with the host: their disappear actions run now (they remove event
    // monitors and end work), as they would had the views left the tree.
    runActions();
    root_element_.reset();
    alive_.reset();
}

void ViewHost::setRoot(View root) {
    root_ = std::move(root);
    rootChanged_ = true;
    setNeedsUpdate();
}

void ViewHost::setSize(Size size) {
    if (size == size_)
        return;
    size_ = size;
    if (root_element_)
        root_element_->invalidateLayout();
    setNeedsUpdate();
}

void ViewHost::setSafeAreaInsets(EdgeInsets insets) {
    if (insets == safeAreaInsets_)
        return;
    safeAreaInsets_ = insets;
    if (root_element_)
        root_element_->invalidateLayout();
    setNeedsUpdate();
}

void ViewHost::setDisplayScale(CGFloat scale) {
    if (scale == displayScale_)
        return;
    displayScale_ = scale;
    rootChanged_ = environmentChanged_ = true;
    setNeedsUpdate();
}

void ViewHost::setAppearsActive(bool active) {
    if (active == appearsActive_)
        return;
    appearsActive_ = active;
    rootChanged_ = environmentChanged_ = true;
    setNeedsUpdate();
}

void ViewHost::setBaseEnvironment(EnvironmentValues environment) {
    baseEnvironment_ = std::move(environment);
    rootChanged_ = environmentChanged_ = true;
    setNeedsUpdate();
}

EnvironmentValues ViewHost::rootEnvironment() const {
    return baseEnvironment_.with(env::displayScale, displayScale_).with(env::appearsActive, appearsActive_);
}

void ViewHost::setUpdateScheduler(std::function<void()> requestUpdate) {
    requestUpdate_ = std::move(requestUpdate);
}

void ViewHost::setNeedsUpdate() {
    if (updateRequested_)
        return;
    updateRequested_ = true;
    if (!inUpdate_ && requestUpdate_)
        requestUpdate_();
}

void ViewHost::markDirty(Element& element) {
    dirty_.push_back(element.weak_from_this());
    // The update takes the animation of the changes that asked for it.
    if (const Transaction& t = Transaction::current(); t.animation || t.disablesAnimations)
        pendingTransaction_ = t;
    setNeedsUpdate();
}

void ViewHost::enqueueAction(std::function<void()> action) {
    actions_.push_back(std::move(action));
    setNeedsUpdate();
}

void ViewHost::addLayoutObserver(Element& element) {
    for (const auto& o : layoutObservers_)
        if (o.lock().get() == &element)
            return;
    layoutObservers_.push_back(element.weak_from_this());
}

void ViewHost::invalidateAfterLayout(Element& element) {
    invalidatedInLayout_.push_back(element.weak_from_this());
}

void ViewHost::update() {
    if (inUpdate_)
        return; // a write during the update already asked for another pass
    inUpdate_ = true;
    measurementGeneration_ = textMeasurementGeneration();
    ++statistics_.updates;
    for (int pass = 0; pass < maximumPassesPerUpdate; ++pass) {
        updateRequested_ = false;
        ++updateSerial_;
        transaction_ = pendingTransaction_.value_or(Transaction{});
        pendingTransaction_.reset();
        buildPhase();
        layoutPhase();
        afterLayoutPhase();
        revealFocusedElement();
        transaction_ = Transaction{};
        runActions();
        // What now lies under a still pointer is hovered before anything is drawn, once the
        // pass left nothing to lay out (a focus that scrolled, actions that wrote state): hover
        // checked against frames about to move would report an enter and a leave that never
        // were. The hover handlers' own changes take the next pass.
        if (!needsUpdate())
            refreshHover();
        if (!needsUpdate())
            break;
    }
    needsDisplay_ = true;
    inUpdate_ = false;
    if (needsUpdate()) {
        // Still dirty after all passes (views that keep writing state while updating): go on
        // at the next frame, so input and other work keep running meanwhile.
        updateRequested_ = true;
        std::weak_ptr<ViewHost*> weak = alive_;
        dispatch::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(16), [weak] {
            auto alive = weak.lock();
            if (!alive)
                return;
            ViewHost* host = *alive;
            host->updateRequested_ = false;
            host->setNeedsUpdate();
        });
    }
    if (displayCallback_)
        displayCallback_();
}

void ViewHost::buildPhase() {
    if (rootChanged_ || !root_element_) {
        rootChanged_ = false;
        // The same environment object while nothing in it changed: caches below stay valid.
        if (environmentChanged_)
            rootEnvironment_ = rootEnvironment();
        environmentChanged_ = false;
        if (!root_element_ || !(root_element_->key().type == root_.viewType())) {
            if (root_element_)
                root_element_->unmount();
            ChildKey key;
            key.type = root_.viewType();
            root_element_ = std::make_shared<Element>(this, nullptr, key);
        }
        root_element_->update(root_.nodeRef(), rootEnvironment_);
    }
    // Dirty composites, outermost first; rebuilding one may already have rebuilt those below.
    // A body that dirties itself again is rebuilt a bounded number of times per pass; the rest
    // waits for the next pass or update.
    for (int round = 0; round < 4 && !dirty_.empty(); ++round) {
        auto batch = std::move(dirty_);
        dirty_.clear();
        std::vector<ElementRef> alive;
        for (auto& w : batch)
            if (auto e = w.lock(); e && e->isMounted() && e->needsRebuild())
                alive.push_back(std::move(e));
        std::stable_sort(alive.begin(), alive.end(),
                         [](const ElementRef& a, const ElementRef& b) { return a->depth() < b->depth(); });
        for (auto& e : alive)
            if (e->isMounted() && e->needsRebuild())
                e->rebuild();
    }
}

void ViewHost::layoutPhase() {
    if (!root_element_)
        return;
    inLayout_ = true;
    const Rect safe{safeAreaInsets_.leading, safeAreaInsets_.top,
                    std::max<CGFloat>(0, size_.width - safeAreaInsets_.horizontal()),
                    std::max<CGFloat>(0, size_.height - safeAreaInsets_.vertical())};
    root_element_->setSafeRect(safe);
    const Size size = root_element_->sizeThatFits(ProposedSize(safe.size));
    // The root is centred in the safe area, as a hosting view places its content.
    root_element_->place(Rect{safe.minX() + (safe.width() - size.width) / 2,
                              safe.minY() + (safe.height() - size.height) / 2, size.width, size.height});
    inLayout_ = false;
    auto invalidated = std::move(invalidatedInLayout_);
    invalidatedInLayout_.clear();
    for (auto& w : invalidated)
        if (auto e = w.lock(); e && e->isMounted()) {
            e->invalidateLayout();
            updateRequested_ = true;
        }
}

void ViewHost::afterLayoutPhase() {
    std::erase_if(layoutObservers_, [](const std::weak_ptr<Element>& w) {
        auto e = w.lock();
        return !e || !e->isMounted();
    });
    const auto observers = layoutObservers_;
    for (const auto& w : observers)
        if (auto e = w.lock(); e && e->isMounted())
            e->node().afterLayout(*e);
}

void ViewHost::revealFocusedElement() {
    if (!revealsFocus_)
        return;
    revealsFocus_ = false;
    Element* focused = focusedElement();
    if (focused && focused->isMounted())
        scrollRectToVisible(*focused, focusRingBounds(*focused));
}

void ViewHost::runActions() {
    while (!actions_.empty()) {
        auto batch = std::move(actions_);
        actions_.clear();
        for (auto& action : batch)
            action();
    }
}

void ViewHost::animationStarted(double endTime) {
    animationEnd_ = std::max(animationEnd_, endTime);
    if (!frameScheduled_)
        scheduleFrame();
}

bool ViewHost::isAnimating() const {
    return animationNow() < animationEnd_;
}

void ViewHost::scheduleFrame() {
    frameScheduled_ = true;
    std::weak_ptr<ViewHost*> weak = alive_;
    dispatch::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(16), [weak] {
        auto alive = weak.lock();
        if (!alive)
            return;
        ViewHost* host = *alive;
        host->frameScheduled_ = false;
        host->needsDisplay_ = true;
        if (host->displayCallback_)
            host->displayCallback_();
        if (host->isAnimating())
            host->scheduleFrame();
    });
}

void ViewHost::setNeedsDisplay() {
    needsDisplay_ = true;
    if (displayCallback_)
        displayCallback_();
}

const DisplayList& ViewHost::displayList() {
    if (needsDisplay_) {
        displayList_ = DisplayList{};
        if (root_element_) {
            // Focus rings go in a layer above the drawing, so no container's clip cuts them.
            DisplayList above;
            DrawContext dc(displayList_, above);
            root_element_->draw(dc);
            displayList_.commands.insert(displayList_.commands.end(),
                                         std::make_move_iterator(above.commands.begin()),
                                         std::make_move_iterator(above.commands.end()));
        }
        needsDisplay_ = false;
    }
    return displayList_;
}

Size ViewHost::sizeThatFits(ProposedSize proposal) {
    updateIfNeeded();
    if (!root_element_)
        return Size{0, 0};
    inLayout_ = true;
    Size size = root_element_->sizeThatFits(proposal);
    inLayout_ = false;
    return size;
}

// ---- input ----------------------------------------------------------------------------------

namespace {
bool enabled(const Element& e) {
    return e.environment()[env::isEnabled];
}

// The focused view is the chain of modifiers around one content: key handlers anywhere in that
// chain see the key first (innermost first), then those of the enclosing views.
bool sendKeyToFocused(Element& focused, const KeyEvent& event) {
    std::vector<Element*> chain{&focused};
    while (chain.back()->children().size() == 1)
        chain.push_back(chain.back()->child());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->handler() && enabled(**it) && (*it)->handler()->keyEvent(event, **it))
            return true;
    for (Element* e = focused.parent(); e; e = e->parent())
        if (e->handler() && enabled(*e) && e->handler()->keyEvent(event, *e))
            return true;
    return false;
}

bool isFocusMovingTab(const KeyEvent& event) {
    const unsigned others =
        (ModifierFlags::command() | ModifierFlags::control() | ModifierFlags::option()).bits;
    return event.keyCode == keycode::tab && (event.modifiers.bits & others) == 0;
}

// Tab stops in view order. Where a stop holds another (a focusable wrapper around a text
// field), the inner one is the stop; views with no size, and views hidden from the pointer
// (`hidden()`), are passed over.
bool collectKeyboardStops(Element& e, std::vector<Element*>& out,
                          const std::function<bool(Element&)>& holdsStops) {
    const Rect frame = e.frame();
    if (!enabled(e) || !e.node().hitTestsChildren(e, {frame.midX(), frame.midY()}))
        return false;
    if (holdsStops && holdsStops(e) && frame.width() > 0 && frame.height() > 0) {
        out.push_back(&e);
        return true;
    }
    const std::size_t before = out.size();
    for (const auto& c : e.children())
        collectKeyboardStops(*c, out, holdsStops);
    if (out.size() == before && e.handler() && e.handler()->acceptsKeyboardFocus() && e.frame().width() > 0 &&
        e.frame().height() > 0)
        out.push_back(&e);
    return out.size() != before;
}

bool performKeyEquivalent(Element& e, const KeyEvent& event) {
    if (!enabled(e))
        return false;
    if (e.handler() && e.handler()->performKeyEquivalent(event, e))
        return true;
    for (const auto& c : e.children())
        if (performKeyEquivalent(*c, event))
            return true;
    return false;
}

void collectHandlersContaining(Element* e, Point p, std::vector<Element*>& out) {
    if (e->handler() && e->frame().contains(p))
        out.push_back(e);
    if (!e->node().hitTestsChildren(*e, p))
        return;
    const Point childPoint = e->node().childHitTestPoint(*e, p);
    for (const auto& c : e->children())
        collectHandlersContaining(c.get(), childPoint, out);
}
} // namespace

std::vector<Element*> ViewHost::hitTest(Point point) const {
    std::vector<Element*> path;
    if (root_element_)
        root_element_->hitTest(point, path);
    return path;
}

void ViewHost::updateHover(const PointerEvent& event, const std::vector<Element*>& path, HoverReport report) {
    std::vector<Element*> now;
    for (Element* e : path)
        if (e->handler() && e->handler()->wantsHover() && enabled(*e))
            now.push_back(e);
    auto find = [](const std::vector<HoveredView>& list, const Element* e) {
        return std::find_if(list.begin(), list.end(),
                            [e](const HoveredView& h) { return h.element.lock().get() == e; });
    };
    auto before = std::move(hovered_);
    hovered_.clear();
    for (Element* e : now)
        hovered_.push_back({e->weak_from_this(), e->frame().origin});
    for (const auto& h : before)
        if (auto e = h.element.lock(); e && find(hovered_, e.get()) == hovered_.end() && e->handler())
            e->handler()->hoverChanged(false, *e);
    std::vector<std::weak_ptr<Element>> told;
    for (const auto& h : hovered_) {
        auto e = h.element.lock();
        if (!e)
            continue;
        const auto previous = find(before, e.get());
        const bool entered = previous == before.end();
        if (entered)
            e->handler()->hoverChanged(true, *e);
        if (report == HoverReport::everyView || entered || !(previous->origin == h.origin))
            told.push_back(e);
    }
    for (const auto& w : told)
        if (auto e = w.lock(); e && e->handler())
            e->handler()->hoverMoved(event, *e);
}

void ViewHost::notePointer(const PointerEvent& event) {
    lastPointer_ = event;
    lastPointer_->kind = PointerEvent::Kind::moved;
    lastPointer_->clickCount = 0;
    lastPointer_->scrollDelta = {};
    lastPointer_->phase = ScrollPhase::none;
}

void ViewHost::refreshHover() {
    if (!lastPointer_)
        return;
    if (auto pressed = captured_.lock(); pressed && pressed->isMounted())
        return; // a press holds the pointer: hover waits for the release, as it does for drags
    updateHover(*lastPointer_, hoverCandidates(lastPointer_->location), HoverReport::changedViews);
}

bool ViewHost::sendPointerEvent(const PointerEvent& event) {
    using Kind = PointerEvent::Kind;
    switch (event.kind) {
    case Kind::moved: {
        // A move to where the pointer already was is the window asking again after its content
        // moved: only what changed under the pointer hears of it.
        const bool still = lastPointer_ && lastPointer_->location == event.location;
        notePointer(event);
        updateHover(event, hoverCandidates(event.location),
                    still ? HoverReport::changedViews : HoverReport::everyView);
        return !hovered_.empty();
    }
    case Kind::exited:
        lastPointer_.reset();
        updateHover(event, {}, HoverReport::everyView);
        return false;
    case Kind::down: {
        // The press is hit-tested against the laid-out tree, whatever was hovered last; the
        // hover follows the pointer here too (it may have come without a move).
        notePointer(event);
        refreshHover();
        const auto path = hitTest(event.location);
        for (Element* e : path)
            if (e->handler() && enabled(*e) && e->handler()->acceptsFocus()) {
                setFocusedElement(e, false);
                break;
            }
        for (Element* e : path)
            if (e->handler() && enabled(*e) && e->handler()->pointerDown(event, *e)) {
                captured_ = e->weak_from_this();
                return true;
            }
        return false;
    }
    case Kind::dragged:
        notePointer(event);
        if (auto e = captured_.lock(); e && e->isMounted() && e->handler()) {
            e->handler()->pointerDragged(event, *e);
            return true;
        }
        return false;
    case Kind::up: {
        auto e = captured_.lock();
        captured_.reset();
        bool handled = false;
        if (e && e->isMounted() && e->handler()) {
            e->handler()->pointerUp(event, *e);
            handled = true;
        }
        notePointer(event);
        updateHover(event, hoverCandidates(event.location), HoverReport::everyView);
        return handled;
    }
    case Kind::scroll: {
        notePointer(event); // the content it moves is hovered anew after the layout
        // Scrolling goes to the innermost scroll container under the pointer, even over its
        // empty space, which takes no clicks.
        std::vector<Element*> candidates;
        if (root_element_)
            collectHandlersContaining(root_element_.get(), event.location, candidates);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Element* a, const Element* b) { return a->depth() > b->depth(); });
        for (Element* e : candidates)
            if (enabled(*e) && e->handler()->scrollWheel(event, *e))
                return true;
        return false;
    }
    }
    return false;
}

std::vector<Element*> ViewHost::hoverCandidates(Point point) const {
    // Hover tracks frames, as tracking areas do, not only the drawn parts.
    std::vector<Element*> candidates;
    if (root_element_)
        collectHandlersContaining(root_element_.get(), point, candidates);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Element* a, const Element* b) { return a->depth() > b->depth(); });
    return candidates;
}

bool ViewHost::sendKeyEvent(const KeyEvent& event) {
    if (Element* focused = focusedElement(); focused && sendKeyToFocused(*focused, event))
        return true;
    if (event.kind != KeyEvent::Kind::down)
        return false;
    if (isFocusMovingTab(event)) {
        const bool forward = !event.modifiers.contains(ModifierFlags::shift());
        return focusMover_ ? focusMover_(forward) : moveKeyboardFocus(forward);
    }
    if (root_element_ && performKeyEquivalent(*root_element_, event))
        return true;
    // Page keys nobody took scroll the focused or the hovered scroll view.
    const std::optional<Point> pointer = pointerLocation();
    return scrollForPageKey(event, focusedElement(), pointer ? hitTest(*pointer) : std::vector<Element*>{});
}

namespace {

/// The focused element and the single children it wraps, innermost first: where a control's
/// own input handler sits below the modifiers around it.
std::vector<Element*> focusedChain(Element& focused) {
    std::vector<Element*> chain{&focused};
    while (chain.back()->children().size() == 1)
        chain.push_back(chain.back()->child());
    return {chain.rbegin(), chain.rend()};
}

} // namespace

bool ViewHost::setMarkedText(const MarkedText& marked) {
    Element* focused = focusedElement();
    if (!focused)
        return false;
    for (Element* e : focusedChain(*focused))
        if (e->handler() && enabled(*e) && e->handler()->setMarkedText(marked, *e))
            return true;
    return false;
}

std::optional<Rect> ViewHost::textInputCaretRect() const {
    Element* focused = focusedElement();
    if (!focused || !focused->isMounted())
        return std::nullopt;
    for (Element* e : focusedChain(*focused))
        if (e->handler() && enabled(*e))
            if (auto caret = e->handler()->textInputCaretRect(*e))
                return caret;
    return std::nullopt;
}

std::vector<Element*> ViewHost::keyboardStops(const std::function<bool(Element&)>& holdsStops) const {
    std::vector<Element*> stops;
    if (root_element_)
        collectKeyboardStops(*root_element_, stops, holdsStops);
    return stops;
}

bool ViewHost::moveKeyboardFocus(bool forward) {
    const std::vector<Element*> stops = keyboardStops();
    if (stops.empty())
        return false;
    const auto at = std::find(stops.begin(), stops.end(), focusedElement());
    Element* next;
    if (at == stops.end())
        next = forward ? stops.front() : stops.back();
    else if (forward)
        next = std::next(at) == stops.end() ? stops.front() : *std::next(at);
    else
        next = at == stops.begin() ? stops.back() : *std::prev(at);
    setFocusedElement(next);
    return true;
}

void ViewHost::setFocusedElement(Element* element, bool reveal) {
    auto previous = focused_.lock();
    if (previous.get() == element)
        return;
    focused_ = element ? element->weak_from_this() : std::weak_ptr<Element>();
    revealsFocus_ = element != nullptr && reveal;
    setNeedsUpdate(); // the focus ring moves, and shows once laid out
    if (previous && previous->handler())
        previous->handler()->focusChanged(false, *previous);
    if (element && element->handler())
        element->handler()->focusChanged(true, *element);
    // The views around the old and the new focus learn whether focus is inside them now.
    auto around = [](Element* e) {
        std::vector<std::shared_ptr<Element>> chain;
        if (e && e->isMounted())
            for (Element* at = e; at; at = at->parent())
                chain.push_back(at->shared_from_this());
        return chain;
    };
    const auto before = around(previous.get());
    const auto after = around(element);
    auto holds = [](const std::vector<std::shared_ptr<Element>>& chain, const Element* e) {
        return std::any_of(chain.begin(), chain.end(), [e](const auto& c) { return c.get() == e; });
    };
    for (const auto& e : before)
        if (!holds(after, e.get()) && e->handler())
            e->handler()->focusWithinChanged(false, *e);
    for (const auto& e : after)
        if (!holds(before, e.get()) && e->handler())
            e->handler()->focusWithinChanged(true, *e);
    if (focusObserver_)
        focusObserver_(element);
}

} // namespace ui
