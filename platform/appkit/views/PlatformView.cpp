/*
 * Implements the platform view tree: superviews own their subviews through shared pointers, and
 * each subview keeps a raw pointer back to its superview and window. All tree changes go through
 * `attach` or `removeFromSuperview`, which call the will and did hooks in a fixed order and move a
 * whole subtree between windows. Geometry converts points through window coordinates, one
 * superview at a time, taking care of flipped views and bounds origins. Display and layout marks
 * travel up to the window. Drawing fills a display list parents first. View controllers learn
 * their appearance from whether their view sits in a visible window's content view, unless an
 * appearance batch is open.
 */
#include "platform/appkit/views/PlatformView.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/GestureRecognizer.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/Window.h"

#include <algorithm>

namespace appkit {

namespace {

/// Every view of the subtree rooted at `root`, parents before children.
void collectSubtree(const std::shared_ptr<PlatformView>& root,
                    std::vector<std::shared_ptr<PlatformView>>& out) {
    // Parents come before their children, which is the order the window hooks are called in.
    out.push_back(root);
    for (const auto& child : root->subviews())
        collectSubtree(child, out);
}

} // namespace

PlatformView::PlatformView() = default;

PlatformView::PlatformView(Rect frame) : frame_(frame) {}

PlatformView::~PlatformView() {
    for (auto& child : subviews_) {
        // Subviews can outlive this view, so their back pointers are cleared and they leave the
        // window.
        child->superview_ = nullptr;
        if (child->window_)
            child->moveToWindow(nullptr);
    }
    for (auto& recognizer : recognizers_)
        recognizer->view_ = nullptr;
}

// MARK: Tree

void PlatformView::addSubview(std::shared_ptr<PlatformView> view) {
    if (!view)
        return;
    // Appended at the end, which makes it the front-most subview.
    attach(view, subviews_.size());
}

void PlatformView::addSubview(std::shared_ptr<PlatformView> view, WindowOrderingMode place,
                              const PlatformView* relativeTo) {
    if (!view)
        return;
    // Positions are counted among the other subviews, as `attach` takes the view out first.
    std::vector<const PlatformView*> others;
    for (const auto& child : subviews_)
        if (child != view)
            others.push_back(child.get());
    // With no `relativeTo`, or one that is not a subview, `below` puts the view at the back and
    // any other mode at the front.
    std::size_t index = place == WindowOrderingMode::below ? 0 : others.size();
    if (relativeTo) {
        auto found = std::find(others.begin(), others.end(), relativeTo);
        if (found != others.end())
            index = static_cast<std::size_t>(found - others.begin()) +
                    (place == WindowOrderingMode::below ? 0 : 1);
    }
    attach(view, index);
}

void PlatformView::insertSubview(std::shared_ptr<PlatformView> view, std::size_t index) {
    if (!view)
        return;
    attach(view, index);
}

void PlatformView::setSubviews(std::vector<std::shared_ptr<PlatformView>> views) {
    // Copied because `removeFromSuperview` erases from `subviews_` while it is being walked.
    auto current = subviews_;
    for (auto& child : current) {
        bool kept = std::any_of(views.begin(), views.end(), [&](const auto& v) { return v == child; });
        if (!kept)
            child->removeFromSuperview();
    }
    // Each wanted view is moved to its index in turn; views that were already subviews are only
    // reordered, without hooks.
    for (std::size_t i = 0; i < views.size(); ++i)
        insertSubview(views[i], i);
}

void PlatformView::attach(std::shared_ptr<PlatformView>& view, std::size_t index) {
    // A view cannot contain itself or one of its ancestors.
    if (isDescendantOf(view.get()))
        return;
    // `keep` holds the view while it is erased from its old superview's list, which may hold the
    // last other reference.
    auto keep = view;
    const bool reordering = view->superview_ == this;
    // A move within the same superview calls no hooks and does not change windows.
    if (reordering) {
        view->detachFromSuperview();
    } else {
        view->viewWillMoveToSuperview(this);
        if (view->superview_)
            view->superview_->willRemoveSubview(view.get());
        view->detachFromSuperview();
    }
    // An index past the end appends.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superview_ = this;
    // The whole subtree moves to this view's window, only when it differs.
    if (keep->window_ != window_)
        keep->moveToWindow(window_);
    if (!reordering) {
        keep->viewDidMoveToSuperview();
        didAddSubview(keep.get());
    }
    setNeedsDisplay(true);
}

void PlatformView::detachFromSuperview() {
    // Only unlinks; the callers send the hooks.
    if (!superview_)
        return;
    auto& siblings = superview_->subviews_;
    auto found =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& v) { return v.get() == this; });
    if (found != siblings.end())
        siblings.erase(found);
    superview_ = nullptr;
}

void PlatformView::removeFromSuperview() {
    if (!superview_)
        return;
    auto keep = sharedView(); // the superview may hold the last reference
    PlatformView* former = superview_;
    // Order: the old superview is told, then the view, then it is unlinked, leaves its window and
    // is told it moved; the old superview redraws last.
    former->willRemoveSubview(this);
    viewWillMoveToSuperview(nullptr);
    detachFromSuperview();
    if (window_)
        moveToWindow(nullptr);
    viewDidMoveToSuperview();
    former->setNeedsDisplay(true);
}

bool PlatformView::isDescendantOf(const PlatformView* other) const {
    if (!other)
        return false;
    // The walk starts at this view, so a view counts as a descendant of itself.
    for (const PlatformView* v = this; v; v = v->superview_)
        if (v == other)
            return true;
    return false;
}

PlatformView* PlatformView::ancestorSharedWith(const PlatformView* other) const {
    // The first view on the way up from this one (itself included) that also contains `other`;
    // null when `other` is null or in another tree.
    for (PlatformView* v = const_cast<PlatformView*>(this); v; v = v->superview_)
        if (other && other->isDescendantOf(v))
            return v;
    return nullptr;
}

void PlatformView::moveToWindow(Window* window) {
    std::vector<std::shared_ptr<PlatformView>> subtree;
    if (auto self = sharedView())
        collectSubtree(self, subtree);
    else {
        // Not owned by a shared pointer (only possible while being destroyed): no hooks.
        window_ = window;
        return;
    }
    // Three passes: every view hears `viewWillMoveToWindow` before any window changes; then each
    // leaves its old window; then each hears `viewDidMoveToWindow` and updates its controller.
    for (auto& view : subtree)
        view->viewWillMoveToWindow(window);
    for (auto& view : subtree) {
        if (view->window_ && view->window_ != window)
            view->window_->forgetView(view.get());
        view->window_ = window;
    }
    for (auto& view : subtree) {
        view->viewDidMoveToWindow();
        view->updateControllerAppearance();
    }
}

namespace {
// One depth shared by all views, so batches nest; ending a batch never brings it below zero.
int appearanceBatchDepth = 0;
}

void PlatformView::beginAppearanceBatch() {
    ++appearanceBatchDepth;
}

void PlatformView::endAppearanceBatch() {
    appearanceBatchDepth = std::max(0, appearanceBatchDepth - 1);
}

void PlatformView::updateControllerAppearance() {
    if (!viewController_ || appearanceBatchDepth > 0)
        return;
    // On screen means the window is visible and the view is inside its content view.
    const bool onScreen = window_ && window_->isVisible() && window_->contentView() &&
                          isDescendantOf(window_->contentView().get());
    viewController_->transitionAppearance(onScreen);
}

void PlatformView::updateAppearanceInSubtree() {
    std::vector<std::shared_ptr<PlatformView>> subtree;
    if (auto self = sharedView())
        collectSubtree(self, subtree);
    for (auto& view : subtree)
        view->updateControllerAppearance();
}

Responder* PlatformView::nextResponder() const {
    // The controller comes before the superview; only a content view passes on to its window.
    if (viewController_)
        return viewController_;
    if (superview_)
        return superview_;
    if (window_ && window_->contentView().get() == this)
        return window_;
    return Responder::nextResponder();
}

// MARK: Geometry

void PlatformView::setFrame(Rect frame) {
    // An equal frame changes nothing and posts nothing.
    if (frame == frame_)
        return;
    const Rect old = frame_;
    frame_ = frame;
    // Only a change of size autoresizes the subviews and needs layout; a move alone does neither.
    if (old.size != frame.size) {
        resizeSubviewsWithOldSize(old.size);
        setNeedsLayout(true);
    }
    frameDidChange(old);
    if (postsFrameChanges_)
        NotificationCenter::defaultCenter().post(frameDidChangeNotification, this);
    setNeedsDisplay(true);
    // The superview redraws because the area the view left changed too.
    if (superview_)
        superview_->setNeedsDisplay(true);
    if (window_)
        window_->setNeedsHoverUpdate(); // a still pointer may be over another view now
}

void PlatformView::setBoundsOrigin(Point origin) {
    if (origin == boundsOrigin_)
        return;
    boundsOrigin_ = origin;
    if (postsBoundsChanges_)
        NotificationCenter::defaultCenter().post(boundsDidChangeNotification, this);
    setNeedsDisplay(true);
    if (window_)
        window_->setNeedsHoverUpdate(); // scrolled: the content under a still pointer changed
}

void PlatformView::resizeSubviewsWithOldSize(Size oldSize) {
    const CGFloat dw = frame_.size.width - oldSize.width;
    const CGFloat dh = frame_.size.height - oldSize.height;
    for (auto& child : subviews_) {
        const AutoresizingMask mask = child->autoresizingMask_;
        if (mask.rawValue == 0)
            continue;
        Rect f = child->frame_;
        // Share the change among the flexible parts of each axis, as the platform does.
        auto share = [](CGFloat delta, bool low, bool size, bool high, CGFloat& origin, CGFloat& length) {
            const int parts = int(low) + int(size) + int(high);
            if (parts == 0)
                return;
            const CGFloat part = delta / parts;
            if (low)
                origin += part;
            if (size)
                length = std::max<CGFloat>(0, length + part);
        };
        share(dw, mask.contains(AutoresizingMask::minXMargin()), mask.contains(AutoresizingMask::width()),
              mask.contains(AutoresizingMask::maxXMargin()), f.origin.x, f.size.width);
        // This view is the child's superview, so its flipping decides which margin is the top one.
        const bool flipped = isFlipped();
        // In a flipped superview the "min Y" margin is the top one.
        share(dh, mask.contains(flipped ? AutoresizingMask::maxYMargin() : AutoresizingMask::minYMargin()),
              mask.contains(AutoresizingMask::height()),
              mask.contains(flipped ? AutoresizingMask::minYMargin() : AutoresizingMask::maxYMargin()),
              f.origin.y, f.size.height);
        child->setFrame(f);
    }
}

Point PlatformView::pointToSuperview(Point p) const {
    const CGFloat dx = p.x - boundsOrigin_.x;
    const CGFloat dy = p.y - boundsOrigin_.y;
    const bool superFlipped = superview_ ? superview_->isFlipped() : false;
    // When the two views differ in flipping, y is measured from the other edge: frame y 10, height
    // 100 and dy 20 give 10 + 100 - 20 = 90.
    const CGFloat y =
        isFlipped() == superFlipped ? frame_.origin.y + dy : frame_.origin.y + frame_.size.height - dy;
    return {frame_.origin.x + dx, y};
}

Point PlatformView::pointFromSuperview(Point p) const {
    const CGFloat dx = p.x - frame_.origin.x;
    const CGFloat dyInSuper = p.y - frame_.origin.y;
    const bool superFlipped = superview_ ? superview_->isFlipped() : false;
    // The inverse of `pointToSuperview`: the frame origin is removed, then y is flipped if needed
    // and the bounds origin added.
    const CGFloat dy = isFlipped() == superFlipped ? dyInSuper : frame_.size.height - dyInSuper;
    return {boundsOrigin_.x + dx, boundsOrigin_.y + dy};
}

Point PlatformView::pointToWindow(Point p) const {
    // Goes up through every superview; past the top-most view the point is in window coordinates.
    for (const PlatformView* v = this; v; v = v->superview_)
        p = v->pointToSuperview(p);
    return p;
}

Point PlatformView::pointFromWindow(Point p) const {
    std::vector<const PlatformView*> chain;
    for (const PlatformView* v = this; v; v = v->superview_)
        chain.push_back(v);
    // Applied from the top-most view down to this one.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->pointFromSuperview(p);
    return p;
}

Point PlatformView::convertPointFromView(Point point, const PlatformView* view) const {
    // A null view means the point is already in window coordinates.
    const Point inWindow = view ? view->pointToWindow(point) : point;
    return pointFromWindow(inWindow);
}

Point PlatformView::convertPointToView(Point point, const PlatformView* view) const {
    const Point inWindow = pointToWindow(point);
    return view ? view->pointFromWindow(inWindow) : inWindow;
}

namespace {
Rect rectThrough(Rect rect, auto&& map) {
    const Point a = map(rect.origin);
    const Point b = map(Point{rect.maxX(), rect.maxY()});
    // Two opposite corners are mapped and ordered, so a flip that swaps top and bottom still gives
    // a positive size.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
} // namespace

Rect PlatformView::convertRectFromView(Rect rect, const PlatformView* view) const {
    return rectThrough(rect, [&](Point p) { return convertPointFromView(p, view); });
}

Rect PlatformView::convertRectToView(Rect rect, const PlatformView* view) const {
    return rectThrough(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect PlatformView::frameInWindowTopLeft() const {
    const Rect inWindow = convertRectToView(bounds(), nullptr);
    // Window coordinates count y from the bottom, so y is counted again from the top of the
    // window's frame; with no window the rect's own maxY is used, which puts its y at 0.
    const CGFloat height = window_ ? window_->frame().height() : inWindow.maxY();
    return {inWindow.minX(), height - inWindow.maxY(), inWindow.width(), inWindow.height()};
}

// MARK: State

void PlatformView::setHidden(bool hidden) {
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    // A hidden view draws nothing, so it is the superview that has to redraw.
    if (superview_)
        superview_->setNeedsDisplay(true);
    else
        setNeedsDisplay(true);
}

bool PlatformView::isHiddenOrHasHiddenAncestor() const {
    for (const PlatformView* v = this; v; v = v->superview_)
        if (v->hidden_)
            return true;
    return false;
}

void PlatformView::setAlphaValue(double alpha) {
    // Out-of-range values are clamped; 1.5 becomes 1.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha_ == alpha)
        return;
    alpha_ = alpha;
    setNeedsDisplay(true);
}

void PlatformView::setNeedsLayout(bool needs) {
    needsLayout_ = needs;
    // Marking layout marks display as well; clearing layout leaves the display mark as it is.
    if (needs)
        setNeedsDisplay(true);
}

void PlatformView::layoutSubtreeIfNeeded() {
    // The view's own layout runs before its subviews are visited, so any frames it sets are laid
    // out in the same pass; the list is copied because layout may change it.
    if (needsLayout_) {
        needsLayout_ = false;
        layout();
    }
    auto children = subviews_;
    for (auto& child : children)
        child->layoutSubtreeIfNeeded();
}

// MARK: Drawing

void PlatformView::setNeedsDisplay(bool needs) {
    needsDisplay_ = needs;
    if (!needs)
        return;
    // A mark reaches every ancestor through `descendantNeedsDisplay` and then the window; clearing
    // a mark is not passed on.
    for (PlatformView* above = superview_; above; above = above->superview_)
        above->descendantNeedsDisplay();
    if (window_)
        window_->viewsNeedDisplay();
}

void PlatformView::draw(ui::DisplayList&) const {}

void PlatformView::drawHierarchy(ui::DisplayList& list, Point origin) const {
    // A hidden view draws nothing of its subtree.
    if (hidden_)
        return;
    // Pushes a transform, then a layer when alpha is below 1, then a clip when clipping; the pops
    // below run in reverse order.
    list.add(ui::dl::PushTransform{ui::AffineTransform::translation(origin.x, origin.y)});
    const bool layered = alpha_ < 1;
    if (layered)
        list.add(ui::dl::PushLayer{.opacity = alpha_});
    if (clipsToBounds_)
        list.add(ui::dl::PushClip{ui::Path::rect({0, 0, frame_.size.width, frame_.size.height})});
    draw(list);
    for (const auto& child : subviews_) {
        const Rect f = child->frame_;
        const CGFloat x = f.origin.x - boundsOrigin_.x;
        // In an unflipped view the child's top is measured from the bottom: height 200, child y 20
        // and height 50 give 200 - 70 = 130. Later subviews draw on top.
        const CGFloat y = isFlipped() ? f.origin.y - boundsOrigin_.y
                                      : frame_.size.height - (f.origin.y - boundsOrigin_.y + f.size.height);
        child->drawHierarchy(list, {x, y});
    }
    if (clipsToBounds_)
        list.add(ui::dl::Pop{});
    if (layered)
        list.add(ui::dl::Pop{});
    list.add(ui::dl::Pop{});
}

void PlatformView::markSubtreeDisplayed() {
    // Clears the marks of the whole subtree without drawing.
    needsDisplay_ = false;
    for (auto& child : subviews_)
        child->markSubtreeDisplayed();
}

// MARK: Events

PlatformView* PlatformView::hitTest(Point pointInSuperview) {
    // A hidden view and its subtree take no hits.
    if (hidden_)
        return nullptr;
    const Point local = pointFromSuperview(pointInSuperview);
    if (!bounds().contains(local))
        return nullptr;
    // Front-most subviews are tried first; a point inside the bounds that no subview takes hits
    // this view. Subviews outside the bounds are never hit.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
        if (PlatformView* hit = (*it)->hitTest(local))
            return hit;
    return this;
}

void PlatformView::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer)
        return;
    // A recognizer moves over from the view it was on.
    if (recognizer->view_ && recognizer->view_ != this)
        recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void PlatformView::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto found = std::find_if(recognizers_.begin(), recognizers_.end(),
                              [&](const auto& r) { return r.get() == recognizer; });
    if (found == recognizers_.end())
        return;
    (*found)->view_ = nullptr;
    recognizers_.erase(found);
}

} // namespace appkit
