/*
 * Bridges a declarative view host into the platform view tree. The host's callbacks feed layout,
 * display, focus and presentation back to this view. layout() runs the host's update, places any
 * hosted platform views and can size the window to fit the content. Drawing copies the host's
 * display list, and mouse, key and text-input events are turned into the host's own events. A
 * static map lets code that holds only a ViewHost find its view. requestUpdate marks layout as
 * needed, and the updating_ flag stops layout from re-entering itself. Tab order spans nested
 * hosting views through key stops collected from the outermost one.
 */
#include "platform/appkit/views/HostingView.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/panels/Menu.h"
#include "platform/appkit/panels/PopoverWindow.h"
#include "platform/appkit/views/PlatformBacking.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/HostedSheet.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/controls/Button.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace appkit {

namespace {

// Filled in the constructor and erased in the destructor, so each entry lives exactly as long as
// its view.
std::map<const ui::ViewHost*, HostingView*>& hostingViews() {
    static std::map<const ui::ViewHost*, HostingView*> views;
    return views;
}

// Keeps only the device-independent modifier bits and passes their raw value to the engine.
ui::ModifierFlags modifiers(const Event& event) {
    return {static_cast<unsigned>(
        event.modifierFlags().intersection(EventModifierFlags::deviceIndependentFlagsMask()).rawValue)};
}

ui::ScrollPhase scrollPhase(const Event& event) {
    // Momentum takes precedence over the phase. Of the remaining phases, began or mayBegin maps to
    // began, ended or cancelled maps to ended, and changed or stationary maps to changed. An event
    // with no phase at all maps to none.
    if (event.momentumPhase() != EventPhase::none())
        return ui::ScrollPhase::momentum;
    const EventPhase phase = event.phase();
    if (phase.contains(EventPhase::began()) || phase.contains(EventPhase::mayBegin()))
        return ui::ScrollPhase::began;
    if (phase.contains(EventPhase::ended()) || phase.contains(EventPhase::cancelled()))
        return ui::ScrollPhase::ended;
    if (phase.contains(EventPhase::changed()) || phase.contains(EventPhase::stationary()))
        return ui::ScrollPhase::changed;
    return ui::ScrollPhase::none;
}

// Searches the subtree depth first and stops at the first view that needs display.
bool subtreeNeedsDisplay(const PlatformView& view) {
    if (view.needsDisplay())
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& child) { return subtreeNeedsDisplay(*child); });
}

bool sameSize(ui::Size a, ui::Size b) {
    // Sizes within half a point on both axes count as equal, so 100.3 and 100.7 match but 100 and
    // 100.5 do not; small rounding differences do not resize the window.
    return std::abs(a.width - b.width) < 0.5 && std::abs(a.height - b.height) < 0.5;
}

} // namespace

HostingView::HostingView(ui::View rootView) : host_(std::make_unique<ui::ViewHost>(std::move(rootView))) {
    installPlatformBackingHooks();
    // Registered before configureHost, so callbacks the host fires can already look this view up.
    hostingViews()[host_.get()] = this;
    configureHost();
}

HostingView::~HostingView() {
    // Erased before the host is destroyed, so forHost never returns a view that is being torn
    // down.
    hostingViews().erase(host_.get());
    // Dismantle hosted representables while this view still exists to receive their removal.
    host_.reset();
}

HostingView* HostingView::forHost(const ui::ViewHost* host) {
    auto found = hostingViews().find(host);
    return found == hostingViews().end() ? nullptr : found->second;
}

void HostingView::configureHost() {
    // The callbacks capture a raw this; the host they are given to is owned by this view and
    // released in its destructor.
    host_->setUpdateScheduler([this] { requestUpdate(); });
    host_->setDisplayCallback([this] { contentNeedsDisplay(); });
    host_->setFocusObserver([this](const ui::Element* element) { focusChanged(element); });
    host_->setKeyboardFocusMover([this](bool forward) { return moveKeyboardFocusAcrossHosts(forward); });
    host_->setPresentationHost(this);
}

HostingView* HostingView::enclosingHostingView() const {
    for (PlatformView* view = superview(); view; view = view->superview())
        if (auto* hosting = dynamic_cast<HostingView*>(view))
            return hosting;
    return nullptr;
}

// Marks this view for display and also invalidates the drawing of the nearest enclosing hosting
// view.
void HostingView::contentNeedsDisplay() {
    setNeedsDisplay(true);
    // The enclosing content keeps a drawing with this one's in it, which is stale now.
    if (HostingView* enclosing = enclosingHostingView())
        enclosing->host_->setNeedsDisplay();
}

// MARK: Focus

bool HostingView::resignFirstResponder() {
    // Holds a strong reference so that this view stays alive while the focus change runs.
    auto keep = sharedAs<HostingView>();
    host_->setFocusedElement(nullptr);
    return true;
}

void HostingView::focusChanged(const ui::Element* element) {
    // A view focused in this content takes the window's focus from wherever it was.
    Window* w = window();
    // Reacts only when an element gains focus and this view is not already first responder.
    if (element && w && w->firstResponder() != this)
        w->makeFirstResponder(this);
}

namespace {

/// Whether a hosted platform view is, or holds, a hosting view.
bool holdsHostingView(const PlatformView& view) {
    if (dynamic_cast<const HostingView*>(&view))
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& child) { return holdsHostingView(*child); });
}

bool standsForHostingViews(const ui::Element& element) {
    // Passed to keyboardStops so the host can tell which elements stand for nested hosting views.
    const std::shared_ptr<PlatformView> view = representedView(element);
    return view && holdsHostingView(*view);
}

} // namespace

void HostingView::collectKeyStops(std::vector<KeyStop>& stops) {
    // Brings the content up to date first, so the stops match the current tree. Elements that
    // stand for nested hosting views are replaced, in place, by those hosts' own stops, which
    // gives one flat tab order.
    updateIfNeeded();
    for (ui::Element* element : host_->keyboardStops(standsForHostingViews)) {
        if (const std::shared_ptr<PlatformView> represented = representedView(*element);
            represented && holdsHostingView(*represented))
            collectKeyStopsIn(*represented, stops);
        else
            stops.push_back({this, element});
    }
}

void HostingView::collectKeyStopsIn(PlatformView& view, std::vector<KeyStop>& stops) {
    // Hidden subtrees contribute no stops.
    if (view.isHidden())
        return;
    if (auto* hosting = dynamic_cast<HostingView*>(&view))
        return hosting->collectKeyStops(stops);
    // Copies the subview list before recursing, because collecting stops runs updates in nested
    // hosts.
    const auto subviews = view.subviews();
    for (const auto& subview : subviews)
        collectKeyStopsIn(*subview, stops);
}

bool HostingView::moveKeyboardFocusAcrossHosts(bool forward) {
    auto keep = sharedAs<HostingView>();
    HostingView* outermost = this;
    // Climbs to the outermost hosting view so that the order covers every nested host under it.
    while (HostingView* enclosing = outermost->enclosingHostingView())
        outermost = enclosing;
    std::vector<KeyStop> stops;
    outermost->collectKeyStops(stops);
    if (stops.empty())
        return false;
    const ui::Element* focused = host_->focusedElement();
    // A stop matches only when both the view and the element match, since several hosts share one
    // list.
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const KeyStop& stop) {
        return stop.view == this && stop.element == focused;
    });
    KeyStop next{};
    // Wraps at both ends. With stops A, B, C: forward from C gives A, backward from A gives C, and
    // forward with nothing focused gives A.
    if (at == stops.end())
        next = forward ? stops.front() : stops.back();
    else if (forward)
        next = std::next(at) == stops.end() ? stops.front() : *std::next(at);
    else
        next = at == stops.begin() ? stops.back() : *std::prev(at);
    auto keepNext = next.view->sharedAs<HostingView>();
    if (next.view != this)
        host_->setFocusedElement(nullptr); // commits here before the next content takes the keys
    next.view->host_->setFocusedElement(next.element);
    return true;
}

void HostingView::setRootView(ui::View rootView) {
    host_->setRoot(std::move(rootView));
    requestUpdate();
}

void HostingView::setSizingOptions(HostingSizingOptions options) {
    sizingOptions_ = options;
    setNeedsLayout(true);
}

void HostingView::setEnvironment(ui::EnvironmentValues environment) {
    environment_ = std::move(environment);
    // The stored environment lacks the control state; the host's base environment adds the current
    // one.
    host_->setBaseEnvironment(environment_.with(ui::env::controlActiveState, controlActiveState_));
    requestUpdate();
}

// Returns true only when the control state changes. The key window, or no window at all, gives
// key; a main window that is not key gives active; any other window gives inactive.
bool HostingView::updateWindowState() {
    const Window* w = window();
    host_->setAppearsActive(!w || w->appearsActive());
    ui::ControlActiveState state = ui::ControlActiveState::key;
    if (w && !w->isKeyWindow())
        state = w->isMainWindow() ? ui::ControlActiveState::active : ui::ControlActiveState::inactive;
    if (state == controlActiveState_)
        return false;
    controlActiveState_ = state;
    host_->setBaseEnvironment(environment_.with(ui::env::controlActiveState, controlActiveState_));
    return true;
}

ViewController& HostingView::rootController() {
    // Without an owning controller, a lazily created controller owned by this view stands in.
    if (ViewController* owner = viewController())
        return *owner;
    if (!implicitController_)
        implicitController_ = std::make_shared<ViewController>();
    return *implicitController_;
}

void HostingView::requestUpdate() {
    setNeedsLayout(true);
    if (!updating_)
        scheduleOffscreenLayout(); // during a layout, the layout itself looks again when it ends
}

void HostingView::scheduleOffscreenLayout() {
    if (window() && window()->isVisible())
        return; // the window's next display pass lays this view out
    // Off screen nobody runs display passes: update on the main queue instead.
    std::weak_ptr<HostingView> weak = sharedAs<HostingView>();
    // Weak, so a queued layout does not keep the view alive.
    dispatch::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock())
            self->layoutSubtreeIfNeeded();
    });
}

Size HostingView::sizeThatFits(ui::ProposedSize proposal) {
    return host_->sizeThatFits(proposal);
}

Size HostingView::fittingSize() const {
    return host_->sizeThatFits(ui::ProposedSize::unspecified());
}

// A pending layout takes the full layout path; otherwise only the host updates.
void HostingView::updateIfNeeded() {
    if (needsLayout())
        layoutSubtreeIfNeeded();
    else
        host_->updateIfNeeded();
}

bool HostingView::isWindowContentView() const {
    return window() && window()->contentView().get() == this;
}

void HostingView::layout() {
    // Layout drives the host, which can request updates; those updates only set the flag while
    // layout runs.
    if (updating_)
        return;
    updating_ = true;
    host_->setSize(bounds().size);
    ui::EdgeInsets safeArea;
    if (isWindowContentView() && window()->styleMask().contains(WindowStyleMask::fullSizeContentView()))
        safeArea.top = window()->titlebarHeight();
    host_->setSafeAreaInsets(safeArea);
    // Without a window, the display scale is 2.
    host_->setDisplayScale(window() ? window()->backingScaleFactor() : 2);
    updateWindowState();
    if (representedViewsNeedDisplay()) {
        // A hosted platform view changed: the engine draws it again with the next update.
        for (const auto& child : subviews())
            child->markSubtreeDisplayed();
        host_->update();
    } else {
        host_->updateIfNeeded();
    }
    // The update's own actions can hand the key back to this window (a sheet that closes when
    // its binding turns false): the content is drawn in the state the window is left in, not in
    // the one it had when the update began.
    if (updateWindowState())
        host_->updateIfNeeded();
    syncRepresentedViews();
    updating_ = false;
    // Only the window's content view sizes the window. If that changes the view's size, the host
    // is laid out once more at the new size.
    if (isWindowContentView()) {
        const Size before = bounds().size;
        sizeWindowFromContent();
        if (!sameSize(before, bounds().size)) {
            updating_ = true;
            host_->setSize(bounds().size);
            host_->updateIfNeeded();
            syncRepresentedViews();
            updating_ = false;
        }
    }
    setNeedsDisplay(true);
    // Catches requests that arrived while updating_ held them back, so they are not lost off
    // screen.
    if (needsLayout())
        scheduleOffscreenLayout();
}

// The minimum size comes from a zero proposal and the maximum from an infinite one. The maximum is
// raised to at least the minimum, so a minimum of 200x100 with a maximum of 150x∞ gives a maximum
// of 200x∞. Only on the first call with a window, and only while the content rect is empty, does
// the window take the content's ideal size.
void HostingView::sizeWindowFromContent() {
    Window* w = window();
    if (!w)
        return;
    Size minimum{0, 0};
    Size maximum{ui::infinity, ui::infinity};
    if (sizingOptions_.contains(HostingSizingOptions::minSize()))
        minimum = host_->sizeThatFits(ui::ProposedSize::zero());
    if (sizingOptions_.contains(HostingSizingOptions::maxSize()))
        maximum = host_->sizeThatFits(ui::ProposedSize::infinity());
    maximum = {std::max(maximum.width, minimum.width), std::max(maximum.height, minimum.height)};
    if (sizingOptions_.contains(HostingSizingOptions::minSize()) && !sameSize(w->contentMinSize(), minimum))
        w->setContentMinSize(minimum);
    if (sizingOptions_.contains(HostingSizingOptions::maxSize()) && w->contentMaxSize() != maximum)
        w->setContentMaxSize(maximum);

    const Size current = w->contentRectForFrameRect(w->frame()).size;
    Size target = current;
    // A window that has no size yet takes the content's ideal size.
    if (!windowSized_ && (current.width <= 0 || current.height <= 0) &&
        sizingOptions_.contains(HostingSizingOptions::intrinsicContentSize()))
        target = host_->sizeThatFits(ui::ProposedSize::unspecified());
    windowSized_ = true;
    target.width = std::clamp(target.width, minimum.width, maximum.width);
    target.height = std::clamp(target.height, minimum.height, maximum.height);
    // A non-finite target, such as one from an infinite minimum, leaves the window size unchanged.
    if (!std::isfinite(target.width) || !std::isfinite(target.height))
        return;
    if (!sameSize(target, current))
        w->setContentSize(target);
}

void HostingView::syncRepresentedViews() {
    HostedPlatformViews hosted;
    if (ui::Element* root = host_->rootElement())
        hosted = collectHostedPlatformViews(*root);
    // Every view is in place before any hosted controller is told that it appeared, so that
    // what it looks for in the tree is already there.
    beginAppearanceBatch();
    const bool changed = placeHostedPlatformViews(*this, hosted);
    endAppearanceBatch();
    if (changed)
        updateAppearanceInSubtree();
    // Someone adjusted a backed object (a controller that just appeared, say): draw again.
    if (takePlatformBackingChanges(hosted.backings))
        host_->setNeedsUpdate();
}

void HostingView::descendantNeedsDisplay() {
    // While this view lays out, the views it places are drawn by that same update.
    if (!updating_ && !needsLayout())
        setNeedsLayout(true);
}

bool HostingView::representedViewsNeedDisplay() const {
    return std::any_of(subviews().begin(), subviews().end(),
                       [](const auto& child) { return subtreeNeedsDisplay(*child); });
}

void HostingView::drawHierarchy(ui::DisplayList& list, Point origin) const {
    if (isHidden())
        return;
    // Hosted platform views are drawn by the engine where they stand in the view tree.
    const ui::DisplayList& content = host_->displayList();
    list.add(ui::dl::PushTransform{ui::AffineTransform::translation(origin.x, origin.y)});
    // Below full opacity, the content is drawn inside a layer with that opacity; the translation
    // puts the content's origin at this view's position.
    const bool layered = alphaValue() < 1;
    if (layered)
        list.add(ui::dl::PushLayer{.opacity = alphaValue()});
    list.commands.insert(list.commands.end(), content.commands.begin(), content.commands.end());
    if (layered)
        list.add(ui::dl::Pop{});
    list.add(ui::dl::Pop{});
}

PlatformView* HostingView::hitTest(Point pointInSuperview) {
    if (isHidden())
        return nullptr;
    const Point local = convertPointFromView(pointInSuperview, superview());
    if (!bounds().contains(local))
        return nullptr;
    // If the frontmost element stands for a platform view, the hit test goes to that view in its
    // superview's coordinates; otherwise this view takes the hit.
    const std::vector<ui::Element*> path = host_->hitTest(local);
    if (!path.empty()) {
        if (auto represented = representedView(*path.front())) {
            // The view may stand inside other platform views of the tree (a scroll view's).
            const PlatformView* superview = represented->superview();
            const Point inSuperview =
                superview && superview != this ? superview->convertPointFromView(local, this) : local;
            if (PlatformView* hit = represented->hitTest(inSuperview))
                return hit;
        }
    }
    return this;
}

// MARK: Events

bool HostingView::sendPointer(const Event& event, ui::PointerEvent::Kind kind, ui::PointerButton button) {
    ui::PointerEvent pointer;
    pointer.kind = kind;
    pointer.location = convertPointFromView(event.locationInWindow(), nullptr);
    pointer.button = button;
    pointer.clickCount = event.clickCount();
    pointer.modifiers = modifiers(event);
    pointer.timestamp = event.timestamp();
    // Scroll fields are filled only for scroll-wheel events.
    if (event.type() == EventType::scrollWheel) {
        // Lines stay lines: the engine's scroll views turn them into points.
        pointer.scrollDelta = {event.scrollingDeltaX(), event.scrollingDeltaY()};
        pointer.hasPreciseScrollingDeltas = event.hasPreciseScrollingDeltas();
        pointer.phase = scrollPhase(event);
    }
    auto keep = sharedAs<HostingView>();
    return host_->sendPointerEvent(pointer);
}

ui::KeyEvent HostingView::keyEvent(const Event& event, ui::KeyEvent::Kind kind) {
    ui::KeyEvent key;
    key.kind = kind;
    key.keyCode = event.keyCode();
    key.characters = event.characters();
    key.charactersIgnoringModifiers = event.charactersIgnoringModifiers();
    key.modifiers = modifiers(event);
    key.isRepeat = event.isARepeat();
    key.timestamp = event.timestamp();
    return key;
}

bool HostingView::sendKey(const Event& event, ui::KeyEvent::Kind kind) {
    auto keep = sharedAs<HostingView>();
    return host_->sendKeyEvent(keyEvent(event, kind));
}

bool HostingView::performKeyboardShortcut(const Event& event) {
    if (event.type() != EventType::keyDown)
        return false;
    auto keep = sharedAs<HostingView>();
    updateIfNeeded(); // the buttons as they are now, not as last drawn
    ui::Element* root = host_->rootElement();
    // A host with no root element handles no shortcut.
    return root && ui::performKeyboardShortcut(*root, keyEvent(event, ui::KeyEvent::Kind::down));
}

void HostingView::mouseDown(const Event& event) {
    if (!sendPointer(event, ui::PointerEvent::Kind::down, ui::PointerButton::left))
        PlatformView::mouseDown(event);
}

void HostingView::mouseDragged(const Event& event) {
    if (!sendPointer(event, ui::PointerEvent::Kind::dragged, ui::PointerButton::left))
        PlatformView::mouseDragged(event);
}

void HostingView::mouseUp(const Event& event) {
    if (!sendPointer(event, ui::PointerEvent::Kind::up, ui::PointerButton::left))
        PlatformView::mouseUp(event);
}

void HostingView::rightMouseDown(const Event& event) {
    if (!sendPointer(event, ui::PointerEvent::Kind::down, ui::PointerButton::right))
        PlatformView::rightMouseDown(event);
}

void HostingView::rightMouseUp(const Event& event) {
    if (!sendPointer(event, ui::PointerEvent::Kind::up, ui::PointerButton::right))
        PlatformView::rightMouseUp(event);
}

void HostingView::mouseMoved(const Event& event) {
    // Moves and exits are always sent and never passed on to the base view.
    sendPointer(event, ui::PointerEvent::Kind::moved, ui::PointerButton::left);
}

void HostingView::mouseExited(const Event& event) {
    sendPointer(event, ui::PointerEvent::Kind::exited, ui::PointerButton::left);
}

void HostingView::scrollWheel(const Event& event) {
    if (!sendPointer(event, ui::PointerEvent::Kind::scroll, ui::PointerButton::left))
        PlatformView::scrollWheel(event);
}

void HostingView::keyDown(const Event& event) {
    if (!sendKey(event, ui::KeyEvent::Kind::down))
        PlatformView::keyDown(event);
}

void HostingView::keyUp(const Event& event) {
    if (!sendKey(event, ui::KeyEvent::Kind::up))
        PlatformView::keyUp(event);
}

void HostingView::flagsChanged(const Event& event) {
    if (!sendKey(event, ui::KeyEvent::Kind::flagsChanged))
        PlatformView::flagsChanged(event);
}

bool HostingView::setMarkedText(const ui::MarkedText& marked) {
    auto keep = sharedAs<HostingView>();
    return host_->setMarkedText(marked);
}

std::optional<Rect> HostingView::textInputCaretRect() const {
    const std::optional<Rect> caret = host_->textInputCaretRect();
    if (!caret)
        return std::nullopt;
    // The content's coordinates start at this view's top-left corner.
    const Rect frame = frameInWindowTopLeft();
    // Returns nothing when the host reports no caret.
    return caret->offsetBy(frame.minX(), frame.minY());
}

// MARK: Window

std::shared_ptr<ui::PresentedSheet> HostingView::presentSheet(ui::SheetRequest request) {
    return HostedSheet::present(*this, std::move(request));
}

std::shared_ptr<ui::PresentedMenu> HostingView::presentMenu(ui::MenuRequest request) {
    return Menu::popUp(*this, std::move(request));
}

std::shared_ptr<ui::PresentedPopover> HostingView::presentPopover(ui::PopoverRequest request) {
    return HostedPopover::present(*this, std::move(request));
}

void HostingView::viewDidMoveToWindow() {
    // Drops the old window's observers before registering on the new window, if there is one.
    windowObservers_.clear();
    if (Window* w = window()) {
        // The window's active look (the content's appearsActive and control state) follows its
        // key and main state and whether the application is active.
        auto& center = NotificationCenter::defaultCenter();
        for (const auto& name : {Window::didBecomeKeyNotification, Window::didResignKeyNotification,
                                 Window::didBecomeMainNotification, Window::didResignMainNotification})
            windowObservers_.push_back(
                center.addObserver(name, w, [this](const Notification&) { requestUpdate(); }));
        for (const auto& name :
             {Application::didBecomeActiveNotification, Application::didResignActiveNotification})
            windowObservers_.push_back(center.addObserver(name, &Application::shared(),
                                                          [this](const Notification&) { requestUpdate(); }));
    }
    // Runs even with no window, in which case requestUpdate schedules a layout on the main queue.
    requestUpdate();
}

void HostingView::frameDidChange(Rect oldFrame) {
    // Only a size change needs layout; a move alone does not.
    if (oldFrame.size != frame().size)
        setNeedsLayout(true);
}

} // namespace appkit
