/*
 * Lays the clip view out inside the frame minus the content insets, and turns wheel and trackpad
 * events into clip-view scrolls. The layout is redone on resize and on any inset or content-view
 * change. scrollWheel tracks a live-scroll state from the event phases. It posts the start
 * notification on a began phase, a did-scroll one each time the origin actually moves, and the end
 * notification once the gesture or its momentum ends. Events without phases scroll directly and
 * post nothing.
 */
#include "platform/appkit/views/ScrollView.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/views/drawing/Path.h"

namespace appkit {

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(Rect frame) : PlatformView(frame) {
    // The clip view must exist before tile, which dereferences it; setContentView rejects null, so
    // clipView_ stays non-null from here on.
    clipView_ = std::make_shared<ClipView>();
    addSubview(clipView_);
    tile();
}

void ScrollView::setContentView(std::shared_ptr<ClipView> clipView) {
    if (!clipView || clipView == clipView_)
        return;
    // The document is taken from the old clip view and carried over only when the new clip view
    // has none of its own.
    auto document = clipView_->documentView();
    clipView_->removeFromSuperview();
    clipView_ = std::move(clipView);
    addSubview(clipView_);
    if (document && !clipView_->documentView())
        clipView_->setDocumentView(document);
    tile();
}

Rect ScrollView::documentVisibleRect() const {
    auto document = documentView();
    if (!document)
        return clipView_->bounds();
    // Converting the clip view's bounds into document coordinates gives the part that shows; with
    // no document, the clip bounds are returned unchanged.
    return document->convertRectFromView(clipView_->bounds(), clipView_.get());
}

void ScrollView::setDrawsBackground(bool draws) {
    drawsBackground_ = draws;
    setNeedsDisplay(true);
}

void ScrollView::setBackgroundColor(ui::RGBA color) {
    backgroundColor_ = color;
    setNeedsDisplay(true);
}

void ScrollView::setContentInsets(ui::EdgeInsets insets) {
    contentInsets_ = insets;
    tile();
}

void ScrollView::tile() {
    // Example: a 200×100 frame with leading 10, bottom 5, horizontal() 20 and vertical() 15 gives
    // a clip frame at (10, 5) of 180×85; insets larger than the frame clamp the size to 0.
    const Size size = frame().size;
    // Not flipped: the bottom inset is at the low y.
    clipView_->setFrame({contentInsets_.leading, contentInsets_.bottom,
                         std::max<CGFloat>(0, size.width - contentInsets_.horizontal()),
                         std::max<CGFloat>(0, size.height - contentInsets_.vertical())});
}

void ScrollView::resizeSubviewsWithOldSize(Size) {
    tile();
}

void ScrollView::scrollBy(CGFloat dx, CGFloat dy) {
    Rect target = clipView_->bounds();
    target.origin.x += dx;
    target.origin.y += dy;
    clipView_->scrollToPoint(clipView_->constrainBoundsRect(target).origin);
}

void ScrollView::scrollWheel(const Event& event) {
    const bool precise = event.hasPreciseScrollingDeltas();
    const CGFloat factor = precise ? 1 : lineScroll;
    // A positive delta shows what is above (or to the left).
    const CGFloat dx = -event.scrollingDeltaX() * factor;
    const CGFloat dyDown = -event.scrollingDeltaY() * factor; // positive: towards the document's end
    // A wheel without precise deltas reports lines, so a deltaY of -3 gives dyDown 30 points; in
    // an unflipped clip view dy is then -30, moving the bounds towards lower y.
    const CGFloat dy = clipView_->isFlipped() ? dyDown : -dyDown;
    auto& center = NotificationCenter::defaultCenter();
    if (event.phase().contains(EventPhase::began()) && !liveScrolling_) {
        liveScrolling_ = true;
        center.post(willStartLiveScrollNotification, this);
    }
    if (!liveScrolling_ && event.momentumPhase() == EventPhase::none() &&
        event.phase() == EventPhase::none()) {
        // A step without phases (a wheel nobody gave a gesture, synthetic input): scroll
        // without a live gesture.
        scrollBy(dx, dy);
        return;
    }
    // A gesture: from a trackpad in points, or a wheel's steps in lines (ScrollWheelPhases.h).

    const Point before = clipView_->bounds().origin;
    scrollBy(dx, dy);
    // A scroll that the constraint pins in place leaves the origin unchanged, so it posts nothing.
    if (liveScrolling_ && clipView_->bounds().origin != before)
        center.post(didLiveScrollNotification, this);
    const bool gestureEnded =
        event.phase().contains(EventPhase::ended()) || event.phase().contains(EventPhase::cancelled());
    const bool momentumEnded = event.momentumPhase().contains(EventPhase::ended()) ||
                               event.momentumPhase().contains(EventPhase::cancelled());
    // The gesture ends with its momentum; a gesture released without momentum ends at once.
    if (momentumEnded || (gestureEnded && event.momentumPhase() == EventPhase::none()))
        endLiveScroll();
}

void ScrollView::endLiveScroll() {
    if (!liveScrolling_)
        return;
    liveScrolling_ = false;
    NotificationCenter::defaultCenter().post(didEndLiveScrollNotification, this);
}

void ScrollView::draw(ui::DisplayList& list) const {
    if (drawsBackground_ && backgroundColor_.alpha > 0)
        list.add(
            ui::dl::FillPath{ui::Path::rect({0, 0, frame().width(), frame().height()}), backgroundColor_});
}

} // namespace appkit
