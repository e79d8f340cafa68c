// A window's frame: placing, animating and constraining it, its title bar and size limits.
#include "platform/appkit/windows/Window.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/GestureRecognizer.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/Toolbar.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace appkit {

namespace {

// The button geometry is 12-point circles, the first 7 points in, each 20 further along, so the
// left edges sit at 7, 27 and 47.
constexpr CGFloat buttonDiameter = 12;
constexpr CGFloat buttonLeading = 7;
constexpr CGFloat buttonSpacing = 20;

// A NaN or infinite component in any field makes applyFrame drop the whole frame.
bool isFinite(Rect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Each of origin and size is mixed linearly, so t=0 gives a and t=1 gives b. A width going from
// 100 to 200 at t=0.5 gives 150.
Rect lerp(Rect a, Rect b, double t) {
    auto mix = [t](CGFloat x, CGFloat y) { return x + (y - x) * t; };
    return {mix(a.origin.x, b.origin.x), mix(a.origin.y, b.origin.y), mix(a.size.width, b.size.width),
            mix(a.size.height, b.size.height)};
}

} // namespace

// MARK: Frame

void Window::setFrame(Rect frame, bool, bool animate) {
    // The animated path returns without cancelling here, because animateFrame cancels any running
    // animation itself.
    if (animate) {
        animateFrame(frame, animationResizeTime(frame), TimingFunction::easeInEaseOut);
        return;
    }
    // A direct set stops a running animation, whose later ticks would otherwise overwrite this
    // frame.
    if (frameAnimation_) {
        frameAnimation_->cancel();
        frameAnimation_.reset();
    }
    applyFrame(frame, false);
}

void Window::setFrameOrigin(Point origin) {
    setFrame({origin, frame_.size}, true);
}

void Window::setFrameTopLeftPoint(Point topLeft) {
    // y grows upward, so the origin is the top minus the height. A top of 800 with height 300
    // gives an origin y of 500.
    setFrame({topLeft.x, topLeft.y - frame_.height(), frame_.width(), frame_.height()}, true);
}

void Window::setContentSize(Size size) {
    const Size frameSize = frameRectForContentRect({0, 0, size.width, size.height}).size;
    // The top edge (maxY) is kept while the size changes, so the window grows or shrinks downward.
    setFrame({frame_.minX(), frame_.maxY() - frameSize.height, frameSize.width, frameSize.height}, true);
}

void Window::center() {
    std::optional<Screen> target = screen();
    if (!target)
        target = Screen::main();
    if (!target)
        return;
    const Rect visible = target->visibleFrame;
    // Rounding puts the window on whole points.
    const CGFloat x = std::round(visible.midX() - frame_.width() / 2);
    // Two thirds of the spare height goes below the window. With a visible area from y 0, 900
    // high, and a window 300 high, y is 400, leaving 200 above.
    const CGFloat y = std::round(visible.minY() + (visible.height() - frame_.height()) * 2 / 3);
    setFrameOrigin({x, y});
}

void Window::applyFrame(Rect frame, bool) {
    if (!isFinite(frame))
        return;
    // Negative sizes become 0. Position is not clamped.
    frame.size.width = std::max<CGFloat>(0, frame.size.width);
    frame.size.height = std::max<CGFloat>(0, frame.size.height);
    // A sheet's origin comes from its parent, so the requested origin is replaced.
    if (sheetParent_)
        frame = sheetParent_->attachedSheetFrame(frame.size); // stays attached below the title bar
    // An unchanged frame skips layout, children and notifications, so repeated animation ticks at
    // the same rect cost nothing.
    if (frame == frame_)
        return;
    // Holds the window alive while delegates and observers run, since they may drop the last
    // reference.
    auto keep = sharedWindow();
    const Rect old = frame_;
    frame_ = frame;
    layoutContentView();
    layoutTitlebar();
    const CGFloat dx = frame.minX() - old.minX(), dy = frame.minY() - old.minY();
    // This runs after frame_ is updated, so an attached sheet re-attaches against the new frame.
    // Other child windows move by the same offset and keep their size.
    for (const auto& child : childWindows()) {
        if (child.get() == attachedSheet_.get())
            child->applyFrame(child->frame_, false); // re-attach
        else if (dx != 0 || dy != 0)
            child->applyFrame(child->frame_.offsetBy(dx, dy), false);
    }
    notify(WindowChange::frame);
    viewsNeedDisplay();
    const std::shared_ptr<WindowDelegate> d = delegate();
    // Resize and move are reported separately, and a frame change that does both fires both pairs.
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

void Window::animateFrame(Rect to, double duration, TimingFunction timing) {
    if (frameAnimation_)
        frameAnimation_->cancel();
    const Rect from = frame_;
    lastFrameAnimation_ = FrameAnimationRecord{from, to, duration};
    std::weak_ptr<Window> weak = sharedWindow();
    // If the window was held by a shared pointer when the animation began, ticks stop once it is
    // destroyed. A window never held that way is reached through raw on every tick.
    const bool owned = !weak.expired();
    Window* raw = this;
    frameAnimation_ = AnimationContext::animate(duration, timing, [weak, owned, raw, from, to](double t) {
        if (owned && weak.expired())
            return;
        raw->applyFrame(lerp(from, to, t), true);
    });
}

bool Window::isAnimatingFrame() const {
    return frameAnimation_ && !frameAnimation_->isFinished();
}

double Window::animationResizeTime(Rect) const {
    return 0.2;
}

// An untitled window has no title bar height. With a visible toolbar, compact is 38, expanded and
// preference add 38 to the standard height, and unified and automatic are 52.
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
    // A full-size content view lies under the title bar, so the frame and content rects are the
    // same.
    if (styleMask_.contains(WindowStyleMask::fullSizeContentView()))
        return contentRect;
    return {contentRect.origin, {contentRect.width(), contentRect.height() + titlebarHeight()}};
}

Rect Window::contentRectForFrameRect(Rect frameRect) const {
    if (styleMask_.contains(WindowStyleMask::fullSizeContentView()))
        return frameRect;
    // A frame shorter than the title bar gives a content height of 0, never a negative one.
    return {frameRect.origin,
            {frameRect.width(), std::max<CGFloat>(0, frameRect.height() - titlebarHeight())}};
}

// The title bar is subtracted here even with fullSizeContentView, giving the area below the bar in
// window coordinates.
Rect Window::contentLayoutRect() const {
    return {0, 0, frame_.width(), std::max<CGFloat>(0, frame_.height() - titlebarHeight())};
}

void Window::layoutContentView() {
    if (contentView_)
        contentView_->setFrame(contentRectForFrameRect({0, 0, frame_.width(), frame_.height()}));
}

void Window::layoutTitlebar() {
    if (!titlebarView_)
        return;
    // The title bar view spans the whole window, so button frames are in window coordinates.
    titlebarView_->setFrame({0, 0, frame_.width(), frame_.height()});
    const CGFloat top = (titlebarHeight() - buttonDiameter) / 2;
    // The buttons are centred in the bar at the top. For a 52-point bar, top is 20 and y is the
    // window height minus 32.
    const CGFloat y = frame_.height() - top - buttonDiameter;
    const auto& buttons = titlebarView_->subviews();
    // The position follows each subview's index, so the order of titlebarView_'s subviews sets
    // left to right.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setFrame({buttonLeading + buttonSpacing * CGFloat(i), y, buttonDiameter, buttonDiameter});
}

// Limits are frame sizes, including the title bar. Setting one does not resize the current frame.
void Window::setMinSize(Size size) {
    minSize_ = size;
    notify(WindowChange::sizeLimits);
}

void Window::setMaxSize(Size size) {
    maxSize_ = size;
    notify(WindowChange::sizeLimits);
}

Size Window::contentMinSize() const {
    // The content limit is derived through the current title bar height, so a change of style or
    // toolbar changes this result.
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
    // The upper bound is raised to at least the minimum, which keeps std::clamp's low ≤ high and
    // lets the minimum win. With min 400 and max 300, a width of 350 becomes 400.
    return {std::clamp(size.width, minSize_.width, std::max(minSize_.width, maxSize_.width)),
            std::clamp(size.height, minSize_.height, std::max(minSize_.height, maxSize_.height))};
}

// MARK: Zooming

Rect Window::standardFrame() const {
    std::optional<Screen> target = screen();
    if (!target)
        target = Screen::main();
    if (!target)
        return frame_;
    const Rect visible = target->visibleFrame;
    // As large as allowed, but no larger than the screen unless the minimum size insists.
    Size size = constrainFrameSize(visible.size);
    // The size is capped at the visible area but never below the minimum, so a large minimum can
    // exceed the screen.
    size = {std::max(std::min(size.width, visible.width()), minSize_.width),
            std::max(std::min(size.height, visible.height()), minSize_.height)};
    // X11 window managers take an undecorated window that covers a whole screen for a full-screen
    // one and then keep it at that size; one point less keeps it an ordinary window.
    if (size == target->frame.size && size.height > minSize_.height)
        size.height -= 1;
    // Keep the top-left corner, moved in as far as the window needs to fit.
    CGFloat x =
        std::clamp(frame_.minX(), visible.minX(), std::max(visible.minX(), visible.maxX() - size.width));
    // The top stays between the visible top and the lowest top that still fits. With visible y
    // from 0 to 900 and height 600, the top is clamped to 600…900. A window taller than the area
    // is pinned to the visible top.
    CGFloat top =
        std::clamp(frame_.maxY(), std::min(visible.maxY(), visible.minY() + size.height), visible.maxY());
    return {x, top - size.height, size.width, size.height};
}

bool Window::isZoomed() const {
    const Rect standard = standardFrame();
    // Each component may differ by under 1 point, which absorbs the 1-point height cut and
    // rounding.
    auto near = [](CGFloat a, CGFloat b) { return std::abs(a - b) < 1; };
    return near(frame_.minX(), standard.minX()) && near(frame_.minY(), standard.minY()) &&
           near(frame_.width(), standard.width()) && near(frame_.height(), standard.height());
}

void Window::zoom() {
    if (!styleMask_.contains(WindowStyleMask::resizable()))
        return;
    if (isZoomed()) {
        // Restoring re-applies the current limits to the saved size. Without a saved frame, a
        // zoomed window stays as it is.
        if (userFrame_) {
            const Size size = constrainFrameSize(userFrame_->size);
            setFrame({userFrame_->origin, size}, true);
        }
        return;
    }
    // The frame is saved before zooming so the next zoom can return to it.
    userFrame_ = frame_;
    setFrame(standardFrame(), true);
}

// MARK: Resizing from the border

ResizeEdges Window::resizeEdgesAt(Point point) const {
    ResizeEdges edges;
    // Sheets and non-resizable windows have no resize border.
    if (!styleMask_.contains(WindowStyleMask::resizable()) || isSheet())
        return edges;
    const Size min = minSize_, max = maxSize_;
    // When both axes are fixed, no edge can move.
    if (min.width >= max.width && min.height >= max.height)
        return edges; // a fixed size: nothing to resize
    const CGFloat band = resizeBorderWidth;
    // The band reaches resizeBorderWidth outside and inside each window edge. Points further out
    // hit nothing.
    if (point.x < -band || point.y < -band || point.x > frame_.width() + band ||
        point.y > frame_.height() + band)
        return edges;
    // A corner sets two flags, such as left and top, for a diagonal resize.
    edges.left = point.x < band;
    edges.right = point.x >= frame_.width() - band;
    edges.bottom = point.y < band;
    edges.top = point.y >= frame_.height() - band;
    // An axis whose minimum reaches its maximum cannot change, so its edges are cleared.
    if (min.width >= max.width)
        edges.left = edges.right = false;
    if (min.height >= max.height)
        edges.top = edges.bottom = false;
    return edges;
}

Rect Window::resizedFrame(Rect start, ResizeEdges edges, CGFloat dx, CGFloat dy) const {
    CGFloat width = start.width(), height = start.height();
    // If both horizontal flags are set, as in a window narrower than two bands, right wins. Top
    // wins over bottom the same way.
    if (edges.right)
        width += dx;
    else if (edges.left)
        width -= dx;
    if (edges.top)
        height += dy;
    else if (edges.bottom)
        height -= dy;
    const Size size = constrainFrameSize({width, height});
    // The edges that do not move stay where they were.
    const CGFloat x = edges.left ? start.maxX() - size.width : start.minX();
    const CGFloat y = edges.bottom ? start.maxY() - size.height : start.minY();
    return {x, y, size.width, size.height};
}

void Window::performWindowResize(const Event& event, ResizeEdges edges) {
    // No edges means no resize, and the presenter is not created.
    if (!edges.any())
        return;
    ensurePresenter();
    presenter_->beginWindowResize(*this, event, edges);
}

std::optional<Screen> Window::screen() const {
    // The window's screen is the one it overlaps most. With no overlap the result is empty, and on
    // equal areas the first screen listed wins.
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

// Falls back to the main screen's factor, then to 1 when no screen is known.
double Window::backingScaleFactor() const {
    if (auto s = screen())
        return s->backingScaleFactor;
    if (auto s = Screen::main())
        return s->backingScaleFactor;
    return 1;
}

} // namespace appkit
