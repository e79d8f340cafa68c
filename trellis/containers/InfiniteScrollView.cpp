/*
 * Implements an endless paging strip on an AppKit scroll view. The view gives the scroll view an
 * invisible document with a spacing-long block on each side of the visible size, so the viewport
 * can move one page length either way from the centre. The coordinator turns live-scroll
 * notifications into the bound offset from the centre and the bound page, and at a gesture's end
 * it snaps, or wraps back to the centre. When dragging is allowed, an event monitor feeds
 * left-button events into the same three handlers. updatePlatformView hands each new view value to
 * the coordinator on the next main-queue turn, where update handles resets and the monitor.
 */
#include "trellis/containers/InfiniteScrollView.h"

#include "platform/appkit/application/AnimationContext.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <algorithm>
#include <cmath>

using appkit::ClipView;
using appkit::Notification;
using ui::CGFloat;
using ui::Point;

namespace {

// This returns null when the notification's object is not a scroll view; each handler then does
// nothing.
appkit::ScrollView* scrollViewOf(const Notification& notification) {
    return dynamic_cast<appkit::ScrollView*>(notification.object);
}

constexpr appkit::EventTypeMask dragEvents = appkit::EventTypeMask::leftMouseDown() |
                                             appkit::EventTypeMask::leftMouseUp() |
                                             appkit::EventTypeMask::leftMouseDragged();

} // namespace

// ---- the view ----------------------------------------------------------------------------------

InfiniteScrollView::InfiniteScrollView(InfiniteScrollViewDirection scrollDirection, bool dragging,
                                       ui::Size visibleSize, CGFloat pageLength, bool snapsToPages,
                                       bool wraps, CGFloat resetOffset, ui::Binding<bool> resetRequest,
                                       ui::Binding<CGFloat> offsetFromCentre, ui::Binding<int> currentPage)
    : animationFast(Key_trellisAnimationFast.defaultValue()), direction(scrollDirection),
      allowsDragging(dragging), size(visibleSize), spacing(pageLength), snapping(snapsToPages),
      wrapping(wraps), initialOffset(resetOffset), shouldReset(std::move(resetRequest)),
      offset(std::move(offsetFromCentre)), page(std::move(currentPage)) {}

// The copy draws the outer blocks in red, so the scrollable length becomes visible.
InfiniteScrollView InfiniteScrollView::debugged() const {
    InfiniteScrollView copy = *this;
    copy.debug = true;
    return copy;
}

ui::View InfiniteScrollView::document() const {
    // A negative spacing counts as zero. Example: horizontal, spacing 100, visible size 300 by 50
    // gives a 100 by 50 block on each side of the 300 by 50 centre.
    const CGFloat outer = std::max<CGFloat>(0, spacing);
    const ui::Color outerColor = debug ? ui::Color::red() : ui::Color::clear();
    // The outer blocks match the centre block across the axis, so the document never scrolls
    // across it.
    if (direction == InfiniteScrollViewDirection::horizontal) {
        const ui::View block = ui::View(outerColor).frame(outer, size.height);
        return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                          {block, ui::View(ui::Color::clear()).frame(size.width, size.height), block});
    }
    const ui::View block = ui::View(outerColor).frame(size.width, outer);
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                      {block, ui::View(ui::Color::clear()).frame(size.width, size.height), block});
}

// This must match document(); for the example there it is 500 by 50.
ui::Size InfiniteScrollView::documentSize() const {
    const CGFloat outer = std::max<CGFloat>(0, spacing);
    if (direction == InfiniteScrollViewDirection::horizontal)
        return {2 * outer + size.width, size.height};
    return {size.width, 2 * outer + size.height};
}

// Notification observers are removed here; the destructor removes only the monitor.
void InfiniteScrollView::dismantlePlatformView(appkit::ScrollView&, Coordinator& coordinator) {
    coordinator.stopObserving();
}

std::shared_ptr<InfiniteScrollViewCoordinator> InfiniteScrollView::makeCoordinator() const {
    return std::make_shared<InfiniteScrollViewCoordinator>(*this);
}

std::shared_ptr<appkit::ScrollView> InfiniteScrollView::makePlatformView(Context& context) const {
    auto scrollView = std::make_shared<appkit::ScrollView>();
    scrollView->setDrawsBackground(false);
    scrollView->setHasVerticalScroller(false);
    scrollView->setHasHorizontalScroller(false);
    auto documentView = std::make_shared<appkit::HostingView>(document());
    documentView->setSizingOptions(appkit::HostingSizingOptions::none());
    documentView->setFrame({{0, 0}, documentSize()});
    scrollView->setDocumentView(documentView);
    documentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView->contentView()->setTranslatesAutoresizingMaskIntoConstraints(false);
    context.coordinator.observe(*scrollView);
    return scrollView;
}

void InfiniteScrollView::updatePlatformView(appkit::ScrollView& scrollView, Context& context) const {
    InfiniteScrollView latest = *this;
    // The environment's fast animation replaces the key's default that the constructor set.
    latest.animationFast = context.environment[Key_trellisAnimationFast];
    // The document follows a new size, spacing or debug look at once; it is invisible, so only
    // its length matters to the scrolling.
    if (auto documentView = std::dynamic_pointer_cast<appkit::HostingView>(scrollView.documentView())) {
        documentView->setRootView(latest.document());
        documentView->setFrameSize(latest.documentSize());
    }
    // Both objects are held weakly; if either is gone when the queued block runs, the block does
    // nothing.
    std::weak_ptr<InfiniteScrollViewCoordinator> coordinator = context.coordinator.weak_from_this();
    std::weak_ptr<appkit::ScrollView> weakScrollView = scrollView.sharedAs<appkit::ScrollView>();
    // The work is queued, so update's writes to the reset flag, the offset and the page happen
    // after this call returns.
    dispatch::DispatchQueue::main().async([coordinator, weakScrollView, latest] {
        auto self = coordinator.lock();
        auto view = weakScrollView.lock();
        if (!self || !view)
            return;
        self->parent = latest;
        self->update(*view);
    });
}

// ---- the coordinator ---------------------------------------------------------------------------

InfiniteScrollViewCoordinator::InfiniteScrollViewCoordinator(InfiniteScrollView parentView)
    : parent(std::move(parentView)) {}

InfiniteScrollViewCoordinator::~InfiniteScrollViewCoordinator() {
    EventMonitorManager::shared().removeMonitor(ui::AnyHashable(id));
}

void InfiniteScrollViewCoordinator::stopObserving() {
    EventMonitorManager::shared().removeMonitor(ui::AnyHashable(id));
    auto& center = appkit::NotificationCenter::defaultCenter();
    for (const auto& token : observers_)
        center.removeObserver(token);
    observers_.clear();
}

CGFloat InfiniteScrollViewCoordinator::along(Point point) const {
    return parent.direction == InfiniteScrollViewDirection::horizontal ? point.x : point.y;
}

Point InfiniteScrollViewCoordinator::pointAlong(CGFloat value) const {
    return parent.direction == InfiniteScrollViewDirection::horizontal ? Point{value, 0} : Point{0, value};
}

CGFloat InfiniteScrollViewCoordinator::position(const ClipView& clipView) const {
    // During an animated scroll the bounds lie somewhere between start and end, so the recorded
    // target stands in for them.
    if (clipView.isAnimatingScroll() && scrollTarget_)
        return *scrollTarget_;
    return along(clipView.bounds().origin);
}

// Example: a document 500 long and a viewport 300 long give 100, which equals the spacing when the
// viewport is the visible size.
CGFloat InfiniteScrollViewCoordinator::centrePosition(const ClipView& clipView) const {
    const ui::Size document = clipView.documentRect().size;
    const ui::Size viewport = clipView.bounds().size;
    return parent.direction == InfiniteScrollViewDirection::horizontal
               ? (document.width - viewport.width) / 2
               : (document.height - viewport.height) / 2;
}

void InfiniteScrollViewCoordinator::reportOffset(CGFloat at, bool animated) {
    // The offset is reported from the centre, which is taken to lie at the spacing: spacing 100
    // and position 160 give 60.
    const CGFloat value = at - parent.spacing;
    if (animated)
        ui::withAnimation(parent.animationFast, [&] { parent.offset.set(value); });
    else
        parent.offset.set(value);
}

void InfiniteScrollViewCoordinator::observe(appkit::ScrollView& scrollView) {
    auto& center = appkit::NotificationCenter::defaultCenter();
    std::weak_ptr<InfiniteScrollViewCoordinator> weak = weak_from_this();
    // Each observer holds the coordinator weakly, so notifications that arrive after it is gone
    // are dropped.
    auto forward = [weak](void (InfiniteScrollViewCoordinator::*method)(const Notification&)) {
        return [weak, method](const Notification& notification) {
            if (auto self = weak.lock())
                ((*self).*method)(notification);
        };
    };
    observers_.push_back(center.addObserver(appkit::ScrollView::didLiveScrollNotification, &scrollView,
                                            forward(&InfiniteScrollViewCoordinator::didLiveScroll)));
    observers_.push_back(center.addObserver(appkit::ScrollView::willStartLiveScrollNotification, &scrollView,
                                            forward(&InfiniteScrollViewCoordinator::willStartLiveScroll)));
    observers_.push_back(center.addObserver(appkit::ScrollView::didEndLiveScrollNotification, &scrollView,
                                            forward(&InfiniteScrollViewCoordinator::didEndLiveScroll)));
}

void InfiniteScrollViewCoordinator::update(appkit::ScrollView& scrollView) {
    // A reset puts the viewport at initialOffset from the centre without animation, clears the
    // request inside scrollTo, and rebases page counting on the current page.
    if (parent.shouldReset.get()) {
        scrollTo(*scrollView.contentView(), pointAlong(parent.initialOffset), false);
        pageOrigin = parent.page.get();
    }
    // Turning dragging off removes any monitor that an earlier update installed.
    if (!parent.allowsDragging) {
        EventMonitorManager::shared().removeMonitor(ui::AnyHashable(id));
        return;
    }
    // The monitor reaches the coordinator and the views weakly, so that it keeps none of them
    // alive; the coordinator removes it when it goes.
    std::weak_ptr<InfiniteScrollViewCoordinator> weak = weak_from_this();
    std::weak_ptr<ClipView> weakClipView = scrollView.contentView();
    std::weak_ptr<appkit::ScrollView> weakScrollView = scrollView.sharedAs<appkit::ScrollView>();
    EventMonitorManager::shared().addMonitor(
        ui::AnyHashable(id), dragEvents,
        [weak, weakClipView, weakScrollView](const appkit::Event& event) -> std::optional<appkit::Event> {
            const auto clipView = weakClipView.lock();
            const auto owner = weakScrollView.lock();
            if (!clipView || !owner)
                return event;
            return handleDrag(weak, *clipView, *owner, event);
        });
}

void InfiniteScrollViewCoordinator::scrollTo(ClipView& clipView, Point point, bool animated) {
    // Example: spacing 100 and 30 along the axis give a target of 130; offsetOrigin becomes 130
    // and the reported offset is 30.
    const CGFloat target = along(point) + centrePosition(clipView);
    scrollTarget_ = target;
    clipView.setBoundsOrigin(pointAlong(target));
    parent.shouldReset.set(false);
    offsetOrigin = target;
    reportOffset(target, animated);
}

void InfiniteScrollViewCoordinator::changePage(int delta) {
    parent.page.set(parent.page.get() + delta);
    // pageOrigin follows the new page, so later page counting starts from it.
    pageOrigin = parent.page.get();
}

void InfiniteScrollViewCoordinator::willStartLiveScroll(const Notification& notification) {
    appkit::ScrollView* scrollView = scrollViewOf(notification);
    if (!scrollView)
        return;
    const CGFloat p = position(*scrollView->contentView());
    offsetOrigin = p;
    pageOrigin = parent.page.get();
    lastOffset = offsetOrigin;
    lastPageOffset = 0; // a new gesture counts its own pages
    reportOffset(p, false);
}

void InfiniteScrollViewCoordinator::didLiveScroll(const Notification& notification) {
    appkit::ScrollView* scrollView = scrollViewOf(notification);
    if (!scrollView)
        return;
    ClipView& clipView = *scrollView->contentView();
    const CGFloat s = parent.spacing;
    const CGFloat p = position(clipView);
    // When wrapping, a viewport that reaches a full spacing from the centre jumps back to it and
    // the page steps by one. With spacing 100, position 200 gives page plus one and position 100;
    // position 0 gives page minus one.
    if (parent.wrapping) {
        const CGFloat r = p - s;
        lastOffset = p;
        lastPageOffset = 0;
        if (hasPages() && std::abs(r) >= s) {
            scrollTo(clipView, {0, 0}, false);
            changePage(r >= s ? 1 : -1);
        }
    } else if (hasPages()) {
        // Without wrapping, the position is clamped to 0 through twice the spacing. The page
        // offset moves only in the direction of travel, and only once a whole page is crossed.
        const CGFloat clamped = std::max<CGFloat>(std::min<CGFloat>(p, 2 * s), 0);
        const bool forward = clamped > lastOffset;
        const CGFloat q = (clamped - offsetOrigin) / s;
        // Example with spacing 100 and origin 100: moving forward to 195 gives floor(0.95) = 0,
        // and reaching 200 gives 1. Moving back to 150, ceil(0.5) = 1 is kept; at 100 the offset
        // drops to 0.
        const int pageOffset = forward ? std::max(lastPageOffset, static_cast<int>(std::floor(q)))
                                       : std::min(lastPageOffset, static_cast<int>(std::ceil(q)));
        lastOffset = clamped;
        lastPageOffset = pageOffset;
        parent.page.set(pageOrigin + pageOffset);
    }
    // The position is read again after a possible wrap jump.
    reportOffset(position(clipView), false);
}

void InfiniteScrollViewCoordinator::didEndLiveScroll(const Notification& notification) {
    appkit::ScrollView* scrollView = scrollViewOf(notification);
    if (!scrollView)
        return;
    std::shared_ptr<ClipView> clipView = scrollView->contentView();
    // Implicit animation lets snap's bounds change animate; without snapping, the viewport stays
    // where the gesture left it.
    if (parent.snapping)
        appkit::AnimationContext::runAnimationGroup([&](appkit::AnimationContext& context) {
            context.setAllowsImplicitAnimation(true);
            snap(*clipView);
        });
    // During the snap animation, position gives the snap target, so this reports the offset the
    // strip will rest at.
    reportOffset(position(*clipView), false);
}

void InfiniteScrollViewCoordinator::snap(ClipView& clipView) {
    const CGFloat s = parent.spacing;
    // With spacing 100, an r of 50 or more snaps forward, -50 or less snaps backward, and anything
    // between returns to the centre; when hasPages() is false, t is 0.
    const CGFloat r = position(clipView) - s;
    const bool forward = hasPages() && r >= s / 2;
    const bool backward = hasPages() && !forward && r <= -s / 2;
    const CGFloat t = forward ? s : backward ? -s : 0;
    if (parent.wrapping) {
        // changePage(0) still rebases pageOrigin on the current page.
        changePage(forward ? 1 : backward ? -1 : 0);
        // Jumping to r - t first shifts the viewport by one page to match the page change (for
        // example, r of 70 becomes -30); the animated scroll to the centre then follows.
        if (t != 0)
            scrollTo(clipView, pointAlong(r - t), false);
        scrollTo(clipView, {0, 0}, true);
        return;
    }
    if (hasPages())
        parent.page.set(pageOrigin + static_cast<int>(std::trunc((t - (offsetOrigin - s)) / s)));
    scrollTo(clipView, pointAlong(t), true);
}

std::optional<appkit::Event>
InfiniteScrollViewCoordinator::handleDrag(const std::weak_ptr<InfiniteScrollViewCoordinator>& coordinator,
                                          ClipView& clipView, appkit::ScrollView& scrollView,
                                          const appkit::Event& event) {
    // Passing nullptr converts from window coordinates, which is what locationInWindow gives.
    const Point location = clipView.convertPointFromView(event.locationInWindow(), nullptr);
    auto self = coordinator.lock();
    if (!self)
        return event;
    // Another window's events say nothing about this strip, whatever their coordinates.
    if (event.window().get() != clipView.window())
        return event;
    // A press must land in the visible strip, but once a drag is under way, moves outside it still
    // scroll until release.
    if (self->draggingStage != DraggingStage::dragging && !clipView.bounds().contains(location))
        return event;
    // These synthesised notifications carry this scroll view, so scrollViewOf finds it just as for
    // real live scrolls.
    const Notification willStart{appkit::ScrollView::willStartLiveScrollNotification, &scrollView, {}};
    const Notification didScroll{appkit::ScrollView::didLiveScrollNotification, &scrollView, {}};
    const Notification didEnd{appkit::ScrollView::didEndLiveScrollNotification, &scrollView, {}};
    switch (event.type()) {
    case appkit::EventType::leftMouseDragged: {
        const Point origin = clipView.bounds().origin;
        // The bounds move against the pointer's delta, so the content follows the pointer.
        clipView.setBoundsOrigin({origin.x - event.deltaX(), origin.y - event.deltaY()});
        // The first drag after a press starts the gesture and records its origins, then handles
        // the move.
        if (self->draggingStage == DraggingStage::preparing) {
            self->draggingStage = DraggingStage::dragging;
            self->willStartLiveScroll(willStart);
            self->didLiveScroll(didScroll);
        } else if (self->draggingStage == DraggingStage::dragging) {
            self->didLiveScroll(didScroll);
        }
        break;
    }
    case appkit::EventType::leftMouseUp:
        // A release after dragging ends the gesture and may snap; a click without dragging only
        // resets the stage.
        if (self->draggingStage == DraggingStage::dragging) {
            self->draggingStage = DraggingStage::invalid;
            self->didEndLiveScroll(didEnd);
        } else if (self->draggingStage == DraggingStage::preparing) {
            self->draggingStage = DraggingStage::invalid;
        }
        break;
    case appkit::EventType::leftMouseDown:
        self->draggingStage = DraggingStage::preparing;
        break;
    default:
        break;
    }
    // Every event is passed on, so the rest of the app still receives it.
    return event;
}
