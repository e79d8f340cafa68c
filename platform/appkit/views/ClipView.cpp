/*
 * A scrolling clip view that holds its document through a weak reference and clips to its bounds.
 * Its bounds origin, which is the scroll position, changes in one of two ways: setBoundsOrigin
 * animates inside an implicit animation group, while scrollToPoint jumps at once. Both cancel any
 * animation already running. constrainBoundsRect keeps a proposed origin inside the document's
 * frame.
 */
#include "platform/appkit/views/ClipView.h"

#include <algorithm>

namespace appkit {

ClipView::ClipView() {
    setClipsToBounds(true);
    setAutoresizingMask(AutoresizingMask::width() | AutoresizingMask::height());
}

void ClipView::setDocumentView(std::shared_ptr<PlatformView> view) {
    // The old document is removed only when a different view replaces it.
    if (auto old = document_.lock(); old && old != view)
        old->removeFromSuperview();
    document_ = view;
    if (view)
        addSubview(view);
}

Rect ClipView::documentRect() const {
    auto document = document_.lock();
    return document ? document->frame() : Rect{};
}

bool ClipView::isFlipped() const {
    auto document = document_.lock();
    return document && document->isFlipped();
}

void ClipView::setBoundsOrigin(Point origin) {
    const AnimationContext& context = AnimationContext::current();
    // All three conditions must hold; a zero duration or a plain call sets the origin at once.
    if (context.isGroup() && context.allowsImplicitAnimation() && context.duration() > 0) {
        // A new animation replaces the running one so that two animations never drive the origin
        // at the same time.
        if (animation_)
            animation_->cancel();
        // The start point is captured once, and each frame interpolates linearly by t: from (0,0)
        // to (100,40), t=0.5 gives (50,20).
        const Point from = bounds().origin;
        // Weak, so a running animation does not keep the view alive.
        std::weak_ptr<ClipView> weak = sharedAs<ClipView>();
        animation_ = AnimationContext::animate(
            context.duration(), context.timingFunction(), [weak, from, origin](double t) {
                if (auto self = weak.lock())
                    self->applyBoundsOrigin(
                        {from.x + (origin.x - from.x) * t, from.y + (origin.y - from.y) * t});
            });
        return;
    }
    // A direct set also stops any animation, which would otherwise overwrite this origin on its
    // next frame.
    if (animation_) {
        animation_->cancel();
        animation_.reset();
    }
    applyBoundsOrigin(origin);
}

// Calls the base setter directly, which skips the animation branch of the override.
void ClipView::applyBoundsOrigin(Point origin) {
    PlatformView::setBoundsOrigin(origin);
}

void ClipView::scrollToPoint(Point point) {
    if (animation_) {
        animation_->cancel();
        animation_.reset();
    }
    applyBoundsOrigin(point);
}

Rect ClipView::constrainBoundsRect(Rect proposed) const {
    const Rect document = documentRect();
    auto clampAxis = [](CGFloat origin, CGFloat length, CGFloat low, CGFloat extent) {
        // Gives the largest origin that still fills the view. With a document minX of 0 and width
        // 500, and a view width of 200, the origin is held to [0, 300]. A view wider than its
        // document is pinned at the document's minimum.
        const CGFloat high = low + std::max<CGFloat>(0, extent - length);
        return std::clamp(origin, low, high);
    };
    proposed.origin.x = clampAxis(proposed.origin.x, proposed.width(), document.minX(), document.width());
    proposed.origin.y = clampAxis(proposed.origin.y, proposed.height(), document.minY(), document.height());
    return proposed;
}

} // namespace appkit
