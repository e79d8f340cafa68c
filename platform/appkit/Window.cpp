/*
 * Implements a top-level window: it keeps the frame, lays out a content view and a title-bar view
 * holding three button views, and tracks sheets, child windows and key/main state through
 * Application. Geometry flows from frame_: each frame or style change calls layoutContentView and
 * layoutTitlebar, and titlebarHeight (style mask, toolbar, toolbar style) decides how frame and
 * content rects convert. sendEvent routes input to views by hit-testing, with a press-tracking
 * view, a hovered view and a first responder, all of which forgetView clears. Drawing builds a
 * display list that a presenter from the current backend shows; notify forwards each change to
 * that presenter only once one exists.
 */
#include "platform/appkit/Window.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Backend.h"
#include "platform/appkit/GestureRecognizer.h"
#include "platform/appkit/NotificationCenter.h"
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/ViewController.h"
#include "platform/views/Path.h"
#include "platform/views/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace appkit {

namespace {

// Title-bar button geometry: each button is a 12-point circle, the first starts 7 points from the
// left edge and each next one 20 points further, giving x origins 7, 27 and 47.
constexpr CGFloat buttonDiameter = 12;
constexpr CGFloat buttonLeading = 7;
constexpr CGFloat buttonSpacing = 20;

// applyFrame uses this to drop a frame with any NaN or infinite component entirely, rather than
// clamp it.
bool isFinite(Rect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Interpolates each component separately: t = 0 gives a, t = 1 gives b, and widths 100 and 300 at
// t = 0.25 give 150. t is not clamped, so a timing value past 1 overshoots b.
Rect lerp(Rect a, Rect b, double t) {
    auto mix = [t](CGFloat x, CGFloat y) { return x + (y - x) * t; };
    return {mix(a.origin.x, b.origin.x), mix(a.origin.y, b.origin.y), mix(a.size.width, b.size.width),
            mix(a.size.height, b.size.height)};
}

// A press starts a tracking sequence in sendEvent: it is hit-tested and its target stored in
// mouseDownView_.
bool isPress(EventType type) {
    return type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
           type == EventType::otherMouseDown;
}

// These go to the view that took the press, not to the view now under the pointer.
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

// Only a release ends tracking and clears mouseDownView_.
bool isRelease(EventType type) {
    return type == EventType::leftMouseUp || type == EventType::rightMouseUp ||
           type == EventType::otherMouseUp;
}

/// Lets the gesture recognisers of `target` and its ancestors see the event first.
void offerToRecognizers(PlatformView* target, const Event& event) {
    // Recognizers are copied into a local list of shared pointers before any runs, so each stays
    // alive through delivery. The innermost view's recognizers come first, then each ancestor's; a
    // null target yields none.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (PlatformView* v = target; v; v = v->superview())
        for (const auto& r : v->gestureRecognizers())
            recognizers.push_back(r);
    // isEnabled is read at delivery time, so a recognizer disabled by an earlier one's handleEvent
    // is skipped.
    for (const auto& r : recognizers)
        if (r->isEnabled())
            r->handleEvent(event);
}

} // namespace

// MARK: Traffic-light buttons

WindowButtonView::WindowButtonView(Window& window, WindowButton type) : owner_(&window), type_(type) {}

// A button is enabled only when the window's style mask holds its capability: close needs
// closable, miniaturize needs miniaturizable, zoom needs resizable. The final return covers a
// type_ outside the three enumerators.
bool WindowButtonView::isEnabled() const {
    const WindowStyleMask style = owner_->styleMask();
    switch (type_) {
    case WindowButton::closeButton:
        return style.contains(WindowStyleMask::closable());
    case WindowButton::miniaturizeButton:
        return style.contains(WindowStyleMask::miniaturizable());
    case WindowButton::zoomButton:
        return style.contains(WindowStyleMask::resizable());
    }
    return false;
}

void WindowButtonView::draw(ui::DisplayList& list) const {
    // Kept when the button is disabled or the window is neither key nor main.
    ui::RGBA fill{0.8, 0.8, 0.8, 1}; // disabled, or the window is not in front
    const bool active = owner_->isKeyWindow() || owner_->isMainWindow();
    if (isEnabled() && active) {
        switch (type_) {
        case WindowButton::closeButton:
            fill = {1.0, 0.373, 0.341, 1};
            break;
        case WindowButton::miniaturizeButton:
            fill = {0.996, 0.737, 0.180, 1};
            break;
        case WindowButton::zoomButton:
            fill = {0.157, 0.784, 0.251, 1};
            break;
        }
    }
    // The circle fills the view's own bounds in local coordinates, sized from its frame.
    const Rect circle{0, 0, frame().width(), frame().height()};
    list.add(ui::dl::FillPath{ui::Path::ellipse(circle), fill});
    // Inset by 0.25, half the 0.5 line width, so the outline stays inside the filled circle's
    // edge.
    list.add(ui::dl::StrokePath{ui::Path::ellipse(circle.insetBy(0.25, 0.25)), ui::RGBA{0, 0, 0, 0.12},
                                ui::StrokeStyle{.lineWidth = 0.5}});
}

// Acts on the press, not the release, and does not pass the event to the next responder. Close
// goes through performClose, so the delegate can still refuse.
void WindowButtonView::mouseDown(const Event&) {
    if (!isEnabled())
        return;
    switch (type_) {
    case WindowButton::closeButton:
        owner_->performClose();
        break;
    case WindowButton::miniaturizeButton:
        owner_->miniaturize();
        break;
    case WindowButton::zoomButton:
        // The zoom button does nothing even when enabled.
        break; // zooming has no meaning for our fixed-layout windows
    }
}

// MARK: Animator

void WindowAnimator::setFrame(Rect frame, bool) {
    // Uses the duration and timing function of the current animation context; the bool parameter
    // is ignored.
    const AnimationContext& context = AnimationContext::current();
    window_.animateFrame(frame, context.duration(), context.timingFunction());
}

void WindowAnimator::setAlphaValue(double alpha) {
    const AnimationContext& context = AnimationContext::current();
    // A window not held by a shared pointer gets the alpha at once. Otherwise it animates from the
    // current alpha, and the closure holds only a weak reference, so updates stop once the window
    // is gone. From 1 to 0, t = 0.5 gives 0.5.
    std::weak_ptr<Window> weak = window_.sharedWindow();
    if (weak.expired()) {
        window_.setAlphaValue(alpha);
        return;
    }
    const double from = window_.alphaValue();
    AnimationContext::animate(context.duration(), context.timingFunction(), [weak, from, alpha](double t) {
        if (auto window = weak.lock())
            window->setAlphaValue(from + (alpha - from) * t);
    });
}

// MARK: Life

Window::Window(Rect contentRect, WindowStyleMask style, BackingStoreType, bool) : styleMask_(style) {
    // styleMask_ is set in the initializer list first because frameRectForContentRect reads it.
    // toolbar_ is still empty here, so the title bar adds the standard height, or nothing when
    // untitled.
    frame_ = frameRectForContentRect(contentRect);
    // The content view lives in window-local coordinates starting at the origin.
    contentView_ =
        std::make_shared<PlatformView>(contentRectForFrameRect({0, 0, frame_.width(), frame_.height()}));
    contentView_->setAutoresizingMask(AutoresizingMask::width() | AutoresizingMask::height());
    contentView_->moveToWindow(this);
    // The title-bar view covers the whole frame; layoutTitlebar puts the buttons in its top strip.
    titlebarView_ = std::make_shared<PlatformView>(Rect{0, 0, frame_.width(), frame_.height()});
    titlebarView_->moveToWindow(this);
    // The order matters: standardWindowButton indexes subviews by the enum's integer value, and
    // layoutTitlebar places them left to right by index.
    for (WindowButton type :
         {WindowButton::closeButton, WindowButton::miniaturizeButton, WindowButton::zoomButton})
        titlebarView_->addSubview(std::make_shared<WindowButtonView>(*this, type));
    layoutTitlebar();
    // With the window itself as first responder, key events go to Window::dispatchEvent.
    firstResponder_ = this;
    Application::shared().registerWindow(this);
}

// The frame animation is cancelled first, because its callback holds a raw pointer to this window.
// Then views are detached, children and the attached sheet lose their back pointers, and each
// queued sheet's completion gets abort.
Window::~Window() {
    if (frameAnimation_)
        frameAnimation_->cancel();
    Application::shared().unregisterWindow(this);
    if (contentView_)
        contentView_->moveToWindow(nullptr);
    if (titlebarView_)
        titlebarView_->moveToWindow(nullptr);
    for (auto& weak : children_)
        if (auto child = weak.lock())
            child->parent_ = nullptr;
    if (attachedSheet_)
        attachedSheet_->sheetParent_ = nullptr;
    for (auto& pending : pendingSheets_)
        if (pending.completion)
            pending.completion(ModalResponse::abort());
}

// MARK: Frame

void Window::setFrame(Rect frame, bool, bool animate) {
    // animateFrame cancels any running animation itself. The direct path must cancel here, or a
    // running animation would overwrite this frame on its next tick.
    if (animate) {
        animateFrame(frame, animationResizeTime(frame), TimingFunction::easeInEaseOut);
        return;
    }
    if (frameAnimation_) {
        frameAnimation_->cancel();
        frameAnimation_.reset();
    }
    applyFrame(frame, false);
}

void Window::setFrameOrigin(Point origin) {
    // Keeps the size and moves only the origin.
    setFrame({origin, frame_.size}, true);
}

void Window::setFrameTopLeftPoint(Point topLeft) {
    // Origins are bottom-left with y growing upward: top-left (100, 500) with height 300 gives
    // origin y 200.
    setFrame({topLeft.x, topLeft.y - frame_.height(), frame_.width(), frame_.height()}, true);
}

void Window::setContentSize(Size size) {
    // Keeps the top edge fixed: a frame at y 100 with height 400 (top 500) given a new frame
    // height of 300 moves to y 200.
    const Size frameSize = frameRectForContentRect({0, 0, size.width, size.height}).size;
    setFrame({frame_.minX(), frame_.maxY() - frameSize.height, frameSize.width, frameSize.height}, true);
}

void Window::center() {
    // Prefers the screen with the largest overlap, then the main screen; with neither the window
    // stays put.
    std::optional<Screen> target = screen();
    if (!target)
        target = Screen::main();
    if (!target)
        return;
    const Rect visible = target->visibleFrame;
    // Centres horizontally and places the bottom at two-thirds of the spare height: visible y 0,
    // height 900 and window height 300 give y 400, leaving 200 above. Both are rounded to whole
    // points.
    const CGFloat x = std::round(visible.midX() - frame_.width() / 2);
    const CGFloat y = std::round(visible.minY() + (visible.height() - frame_.height()) * 2 / 3);
    setFrameOrigin({x, y});
}

void Window::applyFrame(Rect frame, bool) {
    // Non-finite frames are ignored without notice; negative sizes are clamped to zero.
    if (!isFinite(frame))
        return;
    frame.size.width = std::max<CGFloat>(0, frame.size.width);
    frame.size.height = std::max<CGFloat>(0, frame.size.height);
    // A sheet's requested origin is overridden: a parent at x 0 and width 800 puts a 400-wide
    // sheet at x 200, with its top at the parent's title-bar bottom.
    if (sheetParent_) {
        // A sheet stays attached below its parent's title bar, centred.
        frame.origin.x = std::round(sheetParent_->frame_.midX() - frame.width() / 2);
        frame.origin.y = sheetParent_->frame_.maxY() - sheetParent_->titlebarHeight() - frame.height();
    }
    // Compared after clamping and sheet placement, so moving an attached sheet changes nothing and
    // sends no notifications.
    if (frame == frame_)
        return;
    // Holds a strong reference so a delegate or observer releasing the window cannot destroy it
    // mid-method.
    auto keep = sharedWindow();
    const Rect old = frame_;
    frame_ = frame;
    layoutContentView();
    layoutTitlebar();
    // Other children move by the parent's origin delta, so a size-only change leaves them in
    // place. The attached sheet instead re-applies its own frame, which snaps it back under the
    // parent's title bar, moved or resized.
    const CGFloat dx = frame.minX() - old.minX(), dy = frame.minY() - old.minY();
    for (const auto& child : childWindows()) {
        if (child.get() == attachedSheet_.get())
            child->applyFrame(child->frame_, false); // re-attach
        else if (dx != 0 || dy != 0)
            child->applyFrame(child->frame_.offsetBy(dx, dy), false);
    }
    // The presenter hears of every change; delegate and notification fire separately for size and
    // origin, so one change can send both.
    notify(WindowChange::frame);
    viewsNeedDisplay();
    const std::shared_ptr<WindowDelegate> d = delegate();
    if (old.size != frame.size) {
        if (d)
            d->windowDidResize(*this);
        NotificationCenter::defaultCenter().post(didResizeNotification, this);
    }
    if (old.origin != frame.origin) {
        if (d)
            d->windowDidMove(*this);
        NotificationCenter::defaultCenter().post(didMoveNotification, this);
    }
}

// Only one animation drives the frame. Each tick calls applyFrame with the interpolated rect, so
// every step lays out and sends move and resize notifications. A tick is skipped when the window
// was shared-owned and has since expired.
void Window::animateFrame(Rect to, double duration, TimingFunction timing) {
    if (frameAnimation_)
        frameAnimation_->cancel();
    const Rect from = frame_;
    lastFrameAnimation_ = FrameAnimationRecord{from, to, duration};
    std::weak_ptr<Window> weak = sharedWindow();
    const bool owned = !weak.expired();
    Window* raw = this;
    frameAnimation_ = AnimationContext::animate(duration, timing, [weak, owned, raw, from, to](double t) {
        if (owned && weak.expired())
            return;
        raw->applyFrame(lerp(from, to, t), true);
    });
}

// A finished animation stays stored until replaced or cancelled by setFrame.
bool Window::isAnimatingFrame() const {
    return frameAnimation_ && !frameAnimation_->isFinished();
}

double Window::animationResizeTime(Rect) const {
    // The same duration whatever the target frame.
    return 0.2;
}

// Untitled windows have no title bar even with a toolbar. Otherwise a missing or hidden toolbar
// gives the standard height; unified compact uses 38; expanded and preference add a 38-point row
// to the standard bar; automatic and unified use 52.
CGFloat Window::titlebarHeight() const {
    if (!styleMask_.contains(WindowStyleMask::titled()))
        return 0;
    if (!toolbar_ || !toolbar_->isVisible())
        return standardTitlebarHeight;
    switch (toolbarStyle_) {
    case WindowToolbarStyle::unifiedCompact:
        return 38;
    case WindowToolbarStyle::expanded:
    case WindowToolbarStyle::preference:
        return standardTitlebarHeight + 38;
    case WindowToolbarStyle::automatic:
    case WindowToolbarStyle::unified:
        return 52;
    }
    return standardTitlebarHeight;
}

Rect Window::frameRectForContentRect(Rect contentRect) const {
    // With a full-size content view the content covers the title bar, so the rects match.
    // Otherwise only the height differs, and it follows the current toolbar, so conversions shift
    // when the toolbar changes.
    if (styleMask_.contains(WindowStyleMask::fullSizeContentView()))
        return contentRect;
    return {contentRect.origin, {contentRect.width(), contentRect.height() + titlebarHeight()}};
}

Rect Window::contentRectForFrameRect(Rect frameRect) const {
    if (styleMask_.contains(WindowStyleMask::fullSizeContentView()))
        return frameRect;
    // Height clamps at zero when the frame is shorter than the title bar.
    return {frameRect.origin,
            {frameRect.width(), std::max<CGFloat>(0, frameRect.height() - titlebarHeight())}};
}

Rect Window::contentLayoutRect() const {
    // Always subtracts the title bar, even in full-size mode, where contentRectForFrameRect
    // returns the whole frame.
    return {0, 0, frame_.width(), std::max<CGFloat>(0, frame_.height() - titlebarHeight())};
}

void Window::layoutContentView() {
    if (contentView_)
        contentView_->setFrame(contentRectForFrameRect({0, 0, frame_.width(), frame_.height()}));
}

void Window::layoutTitlebar() {
    if (!titlebarView_)
        return;
    titlebarView_->setFrame({0, 0, frame_.width(), frame_.height()});
    // Buttons are centred vertically in the bar at the top: frame height 400 and bar 52 give a top
    // margin of 20 and y = 400 - 20 - 12 = 368. Every subview of the title-bar view is placed this
    // way by index.
    const CGFloat top = (titlebarHeight() - buttonDiameter) / 2;
    const CGFloat y = frame_.height() - top - buttonDiameter;
    const auto& buttons = titlebarView_->subviews();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setFrame({buttonLeading + buttonSpacing * CGFloat(i), y, buttonDiameter, buttonDiameter});
}

void Window::setMinSize(Size size) {
    // The limits are stored without resizing the current frame; only constrainFrameSize applies
    // them.
    minSize_ = size;
    notify(WindowChange::sizeLimits);
}

void Window::setMaxSize(Size size) {
    maxSize_ = size;
    notify(WindowChange::sizeLimits);
}

Size Window::contentMinSize() const {
    // Content limits are derived from the frame limits with the current title-bar height, so they
    // shift when the toolbar changes while the frame limits stay.
    return contentRectForFrameRect({0, 0, minSize_.width, minSize_.height}).size;
}

void Window::setContentMinSize(Size size) {
    setMinSize(frameRectForContentRect({0, 0, size.width, size.height}).size);
}

Size Window::contentMaxSize() const {
    return contentRectForFrameRect({0, 0, maxSize_.width, maxSize_.height}).size;
}

void Window::setContentMaxSize(Size size) {
    setMaxSize(frameRectForContentRect({0, 0, size.width, size.height}).size);
}

Size Window::constrainFrameSize(Size size) const {
    // The upper bound max(min, max) keeps std::clamp's low-not-above-high rule when max is below
    // min; then min wins: min 200, max 100 and size 150 give 200.
    return {std::clamp(size.width, minSize_.width, std::max(minSize_.width, maxSize_.width)),
            std::clamp(size.height, minSize_.height, std::max(minSize_.height, maxSize_.height))};
}

std::optional<Screen> Window::screen() const {
    // bestArea starts at 0, so a screen that only touches the frame never wins, and on a tie the
    // first screen stays. No overlap gives nullopt.
    std::optional<Screen> best;
    CGFloat bestArea = 0;
    for (const Screen& candidate : Screen::screens()) {
        if (auto overlap = candidate.frame.intersection(frame_)) {
            const CGFloat area = overlap->width() * overlap->height();
            if (area > bestArea) {
                bestArea = area;
                best = candidate;
            }
        }
    }
    return best;
}

double Window::backingScaleFactor() const {
    // Falls back from the overlapping screen to the main screen, then to 1.
    if (auto s = screen())
        return s->backingScaleFactor;
    if (auto s = Screen::main())
        return s->backingScaleFactor;
    return 1;
}

// MARK: Style

void Window::setStyleMask(WindowStyleMask mask) {
    // Titled and full-size flags change the title-bar height and content rect, so both layouts
    // rerun; an unchanged mask skips all of it.
    if (mask == styleMask_)
        return;
    styleMask_ = mask;
    layoutContentView();
    layoutTitlebar();
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setTitle(std::string title) {
    // Unlike setStyleMask, these setters notify and redraw even when the value is unchanged.
    title_ = std::move(title);
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setTitleVisibility(WindowTitleVisibility visibility) {
    titleVisibility_ = visibility;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setTitlebarAppearsTransparent(bool transparent) {
    titlebarTransparent_ = transparent;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setToolbar(std::shared_ptr<Toolbar> toolbar) {
    // The toolbar changes titlebarHeight, so content view and buttons are relaid out; the frame
    // itself is kept, so the content area grows or shrinks.
    toolbar_ = std::move(toolbar);
    layoutContentView();
    layoutTitlebar();
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setToolbarStyle(WindowToolbarStyle style) {
    // Relays out and redraws but sends no presenter notification.
    toolbarStyle_ = style;
    layoutContentView();
    layoutTitlebar();
    viewsNeedDisplay();
}

std::shared_ptr<WindowButtonView> Window::standardWindowButton(WindowButton button) {
    // Untitled windows report no buttons even though the views exist; the index matches the
    // constructor's subview order.
    if (!styleMask_.contains(WindowStyleMask::titled()))
        return nullptr;
    const auto& buttons = titlebarView_->subviews();
    const auto index = static_cast<std::size_t>(button);
    return index < buttons.size() ? std::static_pointer_cast<WindowButtonView>(buttons[index]) : nullptr;
}

void Window::setLevel(WindowLevel level) {
    if (level == level_)
        return;
    level_ = level;
    // Reordering only happens while visible, via Application with no relative window.
    if (visible_)
        Application::shared().orderWindow(*this, WindowOrderingMode::above, nullptr);
    notify(WindowChange::level);
}

void Window::setAlphaValue(double alpha) {
    // Non-finite alpha becomes 1; others are clamped, so 1.5 gives 1.0. An unchanged value sends
    // nothing.
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    notify(WindowChange::alpha);
}

void Window::setHasShadow(bool hasShadow) {
    hasShadow_ = hasShadow;
    notify(WindowChange::shadow);
}

void Window::invalidateShadow() {
    // The counter only rises, one step per call, even when the shadow flag did not change.
    ++invalidateShadowCount_;
    notify(WindowChange::shadow);
}

void Window::setOpaque(bool opaque) {
    opaque_ = opaque;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setBackgroundColor(ui::RGBA color) {
    backgroundColor_ = color;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setMovableByWindowBackground(bool movable) {
    movableByBackground_ = movable;
    // Only the presenter is told; nothing needs redrawing.
    notify(WindowChange::style);
}

// MARK: Content

void Window::setContentView(std::shared_ptr<PlatformView> view) {
    if (view == contentView_)
        return;
    if (contentView_) {
        // The old view is detached before the new one attaches. The new one leaves any superview,
        // is sized to the content rect, and becomes first responder only if it accepts.
        auto old = std::move(contentView_);
        contentView_.reset();
        old->moveToWindow(nullptr);
    }
    contentView_ = std::move(view);
    if (contentView_) {
        contentView_->removeFromSuperview();
        contentView_->setFrame(contentRectForFrameRect({0, 0, frame_.width(), frame_.height()}));
        contentView_->moveToWindow(this);
        if (contentView_->acceptsFirstResponder())
            makeFirstResponder(contentView_.get());
    }
    viewsNeedDisplay();
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller) {
    // A null controller clears the content view. The view's size is read before setContentView
    // resizes it, then used as the window's content size; a zero or negative dimension instead
    // keeps the window size and fits the view to it.
    contentViewController_ = controller;
    if (!controller) {
        setContentView(nullptr);
        return;
    }
    auto view = controller->view();
    const Size size = view->frame().size;
    setContentView(view);
    if (size.width > 0 && size.height > 0)
        setContentSize(size);
}

bool Window::makeFirstResponder(Responder* responder) {
    // Null means the window itself, and re-selecting the current responder succeeds without calls.
    // The current one must agree to resign, or focus stays and the result is false. A candidate
    // that refuses leaves focus on the window, since the old one has already resigned.
    if (!responder)
        responder = this;
    if (responder == firstResponder_)
        return true;
    if (firstResponder_ && !firstResponder_->resignFirstResponder())
        return false;
    if (responder != this && (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder())) {
        firstResponder_ = this;
        return false;
    }
    firstResponder_ = responder;
    return true;
}

void Window::forgetView(const PlatformView* view) {
    // Drops every reference to a leaving view: focus falls back to the window, and tracking and
    // hover references are cleared.
    if (firstResponder_ == view)
        firstResponder_ = this;
    if (mouseDownView_.lock().get() == view)
        mouseDownView_.reset();
    if (hoveredView_.lock().get() == view)
        hoveredView_.reset();
}

// MARK: Ordering, key and main state

bool Window::isKeyWindow() const {
    // Key and main state live in Application; the window only compares pointers.
    return Application::shared().keyWindow() == this;
}

bool Window::isMainWindow() const {
    return Application::shared().mainWindow() == this;
}

bool Window::canBecomeKeyWindow() const {
    // Windows that are neither titled nor resizable never become key or main.
    return styleMask_.contains(WindowStyleMask::titled()) ||
           styleMask_.contains(WindowStyleMask::resizable());
}

bool Window::canBecomeMainWindow() const {
    return styleMask_.contains(WindowStyleMask::titled()) ||
           styleMask_.contains(WindowStyleMask::resizable());
}

void Window::makeKeyAndOrderFront() {
    // Ordered front before becoming key.
    orderFront();
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    if (!canBecomeKeyWindow())
        return;
    // Becoming key also makes the window main when allowed.
    Application::shared().setKeyWindow(this);
    if (canBecomeMainWindow())
        Application::shared().setMainWindow(this);
}

void Window::makeMainWindow() {
    if (canBecomeMainWindow())
        Application::shared().setMainWindow(this);
}

void Window::orderFront() {
    orderWindow(WindowOrderingMode::above, nullptr);
}

void Window::orderFrontRegardless() {
    // Behaves exactly like orderFront.
    orderFront();
}

void Window::orderBack() {
    orderWindow(WindowOrderingMode::below, nullptr);
}

void Window::orderOut() {
    Application::shared().removeFromScreen(*this);
}

void Window::orderWindow(WindowOrderingMode place, const Window* relativeTo) {
    // The out mode goes to orderOut; any other ordering clears the closed and miniaturized flags.
    if (place == WindowOrderingMode::out) {
        orderOut();
        return;
    }
    closed_ = false;
    miniaturized_ = false;
    Application::shared().orderWindow(*this, place, relativeTo);
}

void Window::close() {
    // Returns early only when already closed and not visible. The order is: mark closed, announce
    // willClose, end the attached sheet with abort, abort queued sheets, leave a sheet parent
    // (stop) or a parent window, then leave the screen.
    if (closed_ && !visible_)
        return;
    auto keep = sharedWindow();
    closed_ = true;
    if (auto d = delegate())
        d->windowWillClose(*this);
    NotificationCenter::defaultCenter().post(willCloseNotification, this);
    if (attachedSheet_)
        endSheet(*attachedSheet_, ModalResponse::abort());
    while (!pendingSheets_.empty()) {
        auto pending = std::move(pendingSheets_.front());
        pendingSheets_.pop_front();
        if (pending.completion)
            pending.completion(ModalResponse::abort());
    }
    if (sheetParent_)
        sheetParent_->endSheet(*this, ModalResponse::stop());
    if (parent_)
        parent_->removeChildWindow(*this);
    orderOut();
    notify(WindowChange::closed);
}

void Window::performClose() {
    // Only closable windows close this way, and the delegate can refuse through windowShouldClose.
    if (!styleMask_.contains(WindowStyleMask::closable()))
        return;
    if (auto d = delegate(); d && !d->windowShouldClose(*this))
        return;
    close();
}

void Window::miniaturize() {
    // Ignored when not miniaturizable or already miniaturized; the flag is set after orderOut.
    if (!styleMask_.contains(WindowStyleMask::miniaturizable()) || miniaturized_)
        return;
    auto keep = sharedWindow();
    orderOut();
    miniaturized_ = true;
}

void Window::deminiaturize() {
    // makeKeyAndOrderFront reaches orderWindow, which clears miniaturized_.
    if (!miniaturized_)
        return;
    makeKeyAndOrderFront();
}

void Window::postKeyChange(bool becameKey) {
    // Redraws because the button colours depend on key or main state. postMainChange below skips
    // the presenter notification.
    notify(WindowChange::keyState);
    viewsNeedDisplay();
    if (auto d = delegate())
        becameKey ? d->windowDidBecomeKey(*this) : d->windowDidResignKey(*this);
    NotificationCenter::defaultCenter().post(becameKey ? didBecomeKeyNotification : didResignKeyNotification,
                                             this);
}

void Window::postMainChange(bool becameMain) {
    viewsNeedDisplay();
    if (auto d = delegate())
        becameMain ? d->windowDidBecomeMain(*this) : d->windowDidResignMain(*this);
    NotificationCenter::defaultCenter().post(
        becameMain ? didBecomeMainNotification : didResignMainNotification, this);
}

// MARK: Child windows and sheets

void Window::addChildWindow(std::shared_ptr<Window> child, WindowOrderingMode place) {
    // Null and self are ignored; a child of another parent moves here, and a present child is not
    // added twice. It is ordered against this window only while visible, and any mode but below
    // counts as above.
    if (!child || child.get() == this)
        return;
    if (child->parent_ && child->parent_ != this)
        child->parent_->removeChildWindow(*child);
    if (child->parent_ != this) {
        child->parent_ = this;
        children_.push_back(child);
    }
    if (visible_)
        child->orderWindow(
            place == WindowOrderingMode::below ? WindowOrderingMode::below : WindowOrderingMode::above, this);
}

void Window::removeChildWindow(Window& child) {
    // Also purges expired entries.
    std::erase_if(children_, [&](const auto& weak) {
        auto c = weak.lock();
        return !c || c.get() == &child;
    });
    if (child.parent_ == this)
        child.parent_ = nullptr;
}

std::vector<std::shared_ptr<Window>> Window::childWindows() const {
    // Returns strong references; children already destroyed are skipped.
    std::vector<std::shared_ptr<Window>> result;
    for (const auto& weak : children_)
        if (auto child = weak.lock())
            result.push_back(std::move(child));
    return result;
}

void Window::beginSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion) {
    // One sheet is attached at a time; others queue first-in first-out with their completion.
    // sheetParent_ is set before applyFrame so the sheet snaps below the title bar, and being a
    // child makes it follow the parent's moves.
    if (!sheet || sheet.get() == this || sheet.get() == attachedSheet_.get())
        return;
    if (attachedSheet_) {
        pendingSheets_.push_back({std::move(sheet), std::move(completion)});
        return;
    }
    attachedSheet_ = sheet;
    attachedSheetCompletion_ = std::move(completion);
    sheet->sheetParent_ = this;
    sheet->applyFrame(sheet->frame_, false); // attach below the title bar
    addChildWindow(sheet, WindowOrderingMode::above);
    sheet->makeKeyAndOrderFront();
}

void Window::endSheet(Window& sheet, ModalResponse response) {
    if (attachedSheet_.get() == &sheet) {
        // The completion is moved out and the member cleared before it runs, so presentNextSheet
        // afterwards sees the slot free. Key returns to the parent only if the sheet was key and
        // the parent is visible.
        auto keep = std::move(attachedSheet_);
        attachedSheet_.reset();
        auto completion = std::move(attachedSheetCompletion_);
        attachedSheetCompletion_ = nullptr;
        sheet.sheetParent_ = nullptr;
        removeChildWindow(sheet);
        const bool sheetWasKey = sheet.isKeyWindow();
        sheet.orderOut();
        if (sheetWasKey && visible_)
            makeKeyWindow();
        if (completion)
            completion(response);
        presentNextSheet();
        return;
    }
    // A still-queued sheet is removed and its completion called with the response; nothing is
    // ordered.
    auto pending = std::find_if(pendingSheets_.begin(), pendingSheets_.end(),
                                [&](const auto& p) { return p.sheet.get() == &sheet; });
    if (pending == pendingSheets_.end())
        return;
    auto completion = std::move(pending->completion);
    pendingSheets_.erase(pending);
    if (completion)
        completion(response);
}

void Window::presentNextSheet() {
    // Presents the oldest queued sheet.
    if (attachedSheet_ || pendingSheets_.empty())
        return;
    auto next = std::move(pendingSheets_.front());
    pendingSheets_.pop_front();
    beginSheet(std::move(next.sheet), std::move(next.completion));
}

// MARK: Events

PlatformView* Window::hitTestTitlebar(Point point) {
    // Hidden buttons are skipped; the point is compared with each button frame in window
    // coordinates.
    if (!styleMask_.contains(WindowStyleMask::titled()) || !titlebarView_)
        return nullptr;
    for (const auto& button : titlebarView_->subviews())
        if (!button->isHidden() && button->frame().contains(point))
            return button.get();
    return nullptr;
}

PlatformView* Window::hitTestContent(Point point) {
    return contentView_ ? contentView_->hitTest(point) : nullptr;
}

void Window::sendEvent(const Event& event) {
    // Mouse events are dropped entirely when ignored. A press is refused while a sheet is
    // attached, tries title-bar buttons before content, records the tracking view, may move focus,
    // then goes to recognizers and the view, or the window when nothing is hit.
    if (ignoresMouseEvents_ && event.isMouseEvent())
        return;
    auto keep = sharedWindow();
    const EventType type = event.type();
    const Point location = event.locationInWindow();

    if (isPress(type)) {
        if (attachedSheet_)
            return; // the window waits for its sheet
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
        // Drags and releases stay with the pressed view even off it; if that view is gone they are
        // hit-tested, unless a sheet is attached, which drops them. A release clears tracking
        // before delivery.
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
    case EventType::mouseEntered: {
        // When the pointer reaches a different view or none, the previous one gets a synthesized
        // exit carrying the current location, then the new view gets moved or entered.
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
            type == EventType::mouseMoved ? hit->mouseMoved(event) : hit->mouseEntered(event);
        return;
    }
    case EventType::mouseExited: {
        // Leaving the window exits the hovered view, or the content view when none is hovered.
        auto previous = hoveredView_.lock();
        hoveredView_.reset();
        if (previous)
            previous->mouseExited(event);
        else if (contentView_)
            contentView_->mouseExited(event);
        return;
    }
    case EventType::scrollWheel:
    case EventType::magnify: {
        // Scroll and magnify go to the view under the pointer, not the tracked view; with no hit
        // the window takes them.
        PlatformView* hit = hitTestContent(location);
        offerToRecognizers(hit, event);
        hit ? hit->dispatchEvent(event) : dispatchEvent(event);
        return;
    }
    case EventType::pressure: {
        // Pressure follows the tracked view like a drag, but calls pressureChange directly instead
        // of dispatchEvent.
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
        // Key input is refused while a sheet is attached, and goes to the first responder unless
        // that is the window.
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

void Window::mouseDown(const Event& event) {
    // With y upward the title bar is the top strip: height 400 and bar 52 cover y >= 348.
    // Movable-by-background windows drag from anywhere.
    const bool inTitlebar = styleMask_.contains(WindowStyleMask::titled()) &&
                            event.locationInWindow().y >= frame_.height() - titlebarHeight();
    if (movableByBackground_ || inTitlebar)
        performWindowDrag(event);
}

// Swallows keys instead of passing them to the next responder as Responder's default does.
void Window::keyDown(const Event&) {}

Responder* Window::nextResponder() const {
    return Responder::nextResponder();
}

void Window::performWindowDrag(const Event& event) {
    // Non-movable windows never drag; the presenter is created on demand and performs the drag.
    if (!movable_)
        return;
    ensurePresenter();
    presenter_->beginWindowDrag(*this, event);
}

// MARK: Drawing

void Window::viewsNeedDisplay(bool needs) {
    // The flag is stored even while hidden, but a display is scheduled only while visible.
    needsDisplay_ = needs;
    if (needs && visible_)
        Application::shared().scheduleDisplay();
}

void Window::displayIfNeeded() {
    // Layout always runs; drawing only when dirty and visible.
    auto keep = sharedWindow();
    if (contentView_)
        contentView_->layoutSubtreeIfNeeded();
    if (needsDisplay_ && visible_)
        display();
}

void Window::display() {
    // Layout precedes drawing so the list reflects current frames. Flags clear even when hidden,
    // so a hidden window drops its pending redraw.
    if (contentView_)
        contentView_->layoutSubtreeIfNeeded();
    if (visible_) {
        ensurePresenter();
        presenter_->present(*this, drawing());
    }
    needsDisplay_ = false;
    if (contentView_)
        contentView_->markSubtreeDisplayed();
}

ui::DisplayList Window::drawing() const {
    // Later items paint over earlier ones: background, content, bar fill and separator, title,
    // then buttons, so an opaque bar covers full-size content.
    ui::DisplayList list;
    const CGFloat width = frame_.width(), height = frame_.height();
    if (backgroundColor_.alpha > 0)
        list.add(ui::dl::FillPath{ui::Path::rect({0, 0, width, height}), backgroundColor_});
    if (contentView_) {
        const Rect f = contentView_->frame();
        // The list's y runs down from the top: content frame 0, 0, w, 348 in a 400-high window is
        // drawn at offset y 52.
        contentView_->drawHierarchy(list, {f.minX(), height - f.maxY()});
    }
    if (!styleMask_.contains(WindowStyleMask::titled()))
        return list;
    const CGFloat barHeight = titlebarHeight();
    if (!titlebarTransparent_) {
        list.add(ui::dl::FillPath{ui::Path::rect({0, 0, width, barHeight}), ui::RGBA{0.91, 0.91, 0.91, 1}});
        // A one-point line along the bar's bottom edge.
        list.add(ui::dl::FillPath{ui::Path::rect({0, barHeight - 1, width, 1}), ui::RGBA{0, 0, 0, 0.1}});
    }
    if (titleVisibility_ == WindowTitleVisibility::visible && !title_.empty()) {
        if (ui::TextEngine* engine = ui::textEngine()) {
            ui::TextRequest request;
            request.text = title_;
            request.font.weight = 600;
            // Reserves 80 points each side for one line. The title centres in the standard bar
            // height, not the full bar, so taller toolbar styles keep it in the top strip; with no
            // engine or layout it is omitted.
            request.maxWidth = std::max<CGFloat>(0, width - 2 * 80);
            request.lineLimit = 1;
            if (ui::TextLayoutRef layout = engine->layout(request)) {
                const Point origin{std::round((width - layout->size.width) / 2),
                                   std::round((standardTitlebarHeight - layout->size.height) / 2)};
                list.add(ui::dl::DrawText{layout, origin, ui::RGBA{0, 0, 0, 0.85}});
            }
        }
    }
    titlebarView_->drawHierarchy(list, {0, 0});
    return list;
}

void Window::ensurePresenter() {
    // Built lazily by the current backend.
    if (!presenter_)
        presenter_ = currentBackend().makePresenter(*this);
}

void Window::resetPresenter() {
    // A visible window gets a new presenter and a full redraw scheduled; a hidden one gets its
    // presenter later on demand.
    presenter_.reset();
    if (visible_) {
        ensurePresenter();
        needsDisplay_ = true;
        Application::shared().scheduleDisplay();
    }
}

void Window::notify(WindowChange change) {
    // Without a presenter the change is lost; a later presenter does not hear earlier changes.
    if (presenter_)
        presenter_->windowDidChange(*this, change);
}

} // namespace appkit
