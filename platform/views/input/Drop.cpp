/*
 * Implements drag sources and drop targets as modifier nodes whose input handlers sit on elements.
 * DropTargetNode copies its types and delegate into a DropTargetHandler. targetAt searches the
 * element tree for such handlers under a window point and picks the deepest one that takes the
 * items. moveDrag keeps a weak reference to the current target and sends the exit, enter and
 * update calls as the target changes. DragSourceHandler drives moveDrag from pointer events and an
 * autoscroll timer, ExternalDrop drives it from window-system reports, and performExternalDrop
 * enters, updates and drops in one call.
 */
#include "platform/views/input/Drop.h"

#include "platform/dispatch/Timer.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/input/Input.h"
#include "platform/views/layout/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

bool DropInfo::hasItemsConforming(const std::vector<DropContentType>& types) const {
    // False when `types` or `items` is empty.
    return !itemsConforming(types).empty();
}

// Keeps the items' order; a type listed twice in `types` still yields each item once.
std::vector<DropItem> DropInfo::itemsConforming(const std::vector<DropContentType>& types) const {
    std::vector<DropItem> matching;
    for (const DropItem& item : items)
        if (std::find(types.begin(), types.end(), item.type) != types.end())
            matching.push_back(item);
    return matching;
}

namespace {

// ---- targets ----

class DropTargetHandler final : public InputHandler {
  public:
    std::vector<DropContentType> types;
    std::shared_ptr<DropDelegate> delegate;

    DropInfo info(const std::vector<DropItem>& items, Point location, const Element& element) const {
        // Subtracts the frame origin, which targetAt compares with window points: frame at (100,
        // 40) and pointer at (130, 55) gives location (30, 15).
        return {{location.x - element.frame().minX(), location.y - element.frame().minY()}, items};
    }
    bool takes(const DropInfo& drop) const {
        // validateDrop is asked only after a delegate exists and some item matches the types.
        return delegate && drop.hasItemsConforming(types) && delegate->validateDrop(drop);
    }
};

class DropTargetNode final : public ModifierNode {
  public:
    DropTargetNode(View content, std::vector<DropContentType> types, std::shared_ptr<DropDelegate> delegate)
        : ModifierNode(std::move(content)), types_(std::move(types)), delegate_(std::move(delegate)) {}
    std::shared_ptr<InputHandler> makeHandler() const override {
        return std::make_shared<DropTargetHandler>();
    }
    void updateHandler(InputHandler& handler) const override {
        // Only the handler is cast here; makeHandler always creates a DropTargetHandler, so the
        // cast holds for handlers made by this node.
        auto& target = static_cast<DropTargetHandler&>(handler);
        target.types = types_;
        target.delegate = delegate_;
    }
    // Input handlers change no layout: a new closure keeps the size measured for the last one.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const DropTargetNode*>(&previous);
    }
    std::string debugName() const override { return "onDrop"; }

  private:
    std::vector<DropContentType> types_;
    std::shared_ptr<DropDelegate> delegate_;
};

void collectTargets(Element* element, Point point, std::vector<Element*>& found) {
    // Only a childless element whose frame misses the point is skipped. An element with children
    // is descended even when its own frame misses, and children are pushed before their parent.
    if (!element->frame().contains(point) && element->children().empty())
        return;
    for (const auto& child : element->children())
        collectTargets(child.get(), point, found);
    if (dynamic_cast<DropTargetHandler*>(element->handler()) && element->frame().contains(point) &&
        element->visibleRect().contains(point) && element->environment()[env::isEnabled])
        found.push_back(element);
}

// The innermost target at `point` (window coordinates) that takes `items`.
Element* targetAt(ViewHost& host, const std::vector<DropItem>& items, Point point) {
    std::vector<Element*> found;
    if (Element* root = host.rootElement())
        collectTargets(root, point, found);
    // Deepest first; equal depths keep tree order, so an earlier sibling comes ahead of a later
    // one.
    std::stable_sort(found.begin(), found.end(),
                     [](const Element* a, const Element* b) { return a->depth() > b->depth(); });
    for (Element* element : found) {
        auto* target = static_cast<DropTargetHandler*>(element->handler());
        // The first candidate that takes the items wins, so an outer target can take a drag that a
        // deeper one refuses.
        if (target->takes(target->info(items, point, *element)))
            return element;
    }
    return nullptr;
}

// Precondition: the handler is a DropTargetHandler, as for every element targetAt returns.
DropTargetHandler& targetOf(Element& element) {
    return static_cast<DropTargetHandler&>(*element.handler());
}

/// The target of a drag still in the tree, if any.
std::shared_ptr<Element> liveTarget(const std::weak_ptr<Element>& target) {
    auto element = target.lock();
    // A removed or unmounted target is treated as absent, so its delegate gets no further calls.
    return element && element->isMounted() && element->handler() ? element : nullptr;
}

/// Follows a drag of `items` to `location` (window coordinates of `host`): tells the target it
/// leaves that it exited, the one it reaches that it entered, and the one under it that it moved.
void moveDrag(std::weak_ptr<Element>& target, ViewHost& host, const std::vector<DropItem>& items,
              Point location) {
    Element* now = targetAt(host, items, location);
    auto previous = target.lock();
    // Moving from A to B sends A dropExited, then B dropEntered, then B dropUpdated; staying on B
    // sends only dropUpdated.
    if (previous.get() != now) {
        if (auto live = liveTarget(previous))
            targetOf(*live).delegate->dropExited(targetOf(*live).info(items, location, *live));
        target.reset();
        if (now) {
            // A weak reference, so a drag in progress does not keep the element alive.
            target = now->weak_from_this();
            targetOf(*now).delegate->dropEntered(targetOf(*now).info(items, location, *now));
        }
    }
    if (now)
        targetOf(*now).delegate->dropUpdated(targetOf(*now).info(items, location, *now));
}

// ---- action-based targets ----

class ActionDropDelegate final : public DropDelegate {
  public:
    ActionDropDelegate(std::vector<DropContentType> types, std::optional<Binding<bool>> isTargeted,
                       std::function<bool(const std::vector<DropItem>&, Point)> action)
        : types_(std::move(types)), isTargeted_(std::move(isTargeted)), action_(std::move(action)) {}
    void dropEntered(const DropInfo&) override { setTargeted(true); }
    void dropExited(const DropInfo&) override { setTargeted(false); }
    bool performDrop(const DropInfo& info) override {
        // Cleared here because neither pointerUp nor ExternalDrop::drop sends dropExited after
        // performDrop.
        setTargeted(false);
        // The action sees only the items matching this target's types; without an action the drop
        // is refused.
        return action_ && action_(info.itemsConforming(types_), info.location);
    }

  private:
    void setTargeted(bool targeted) {
        if (isTargeted_)
            isTargeted_->set(targeted);
    }
    std::vector<DropContentType> types_;
    std::optional<Binding<bool>> isTargeted_;
    std::function<bool(const std::vector<DropItem>&, Point)> action_;
};

// ---- sources ----

std::function<void(const std::optional<DragImage>&)>& dragImagePresenter() {
    static std::function<void(const std::optional<DragImage>&)> presenter;
    return presenter;
}

/// The element's drawing as it is now, for the image that follows the pointer.
std::shared_ptr<const DisplayList> snapshot(const Element& element) {
    // Captured once when the drag starts; later changes to the element do not reach the image.
    auto list = std::make_shared<DisplayList>();
    DrawContext context(*list);
    element.draw(context);
    return list;
}

class DragSourceHandler final : public InputHandler {
  public:
    std::function<DropItem()> data;

    bool pointerDown(const PointerEvent& event, Element&) override {
        // Claiming the press records its start but does not yet begin a drag.
        if (event.button != PointerButton::left || !data)
            return false;
        start_ = event.location;
        dragging_ = false;
        items_.clear();
        return true;
    }
    void pointerDragged(const PointerEvent& event, Element& element) override {
        if (!dragging_) {
            // Press at (10,10), pointer at (12,12): about 2.83 points, below dragStartDistance, so
            // nothing happens; (12,13) gives about 3.61 and starts the drag.
            if (std::hypot(event.location.x - start_.x, event.location.y - start_.y) < dragStartDistance)
                return;
            dragging_ = true;
            // `data` runs once per drag; a snapshot is taken only when a presenter is installed.
            items_ = {data()};
            image_ = dragImagePresenter() ? snapshot(element) : nullptr;
        }
        showImage(event.location, element.host());
        if (ViewHost* host = element.host())
            moveTo(*host, event.location);
        // Kept so the timer callback can reach the host without a pointer event.
        source_ = element.weak_from_this();
        keepAutoscrolling();
    }
    void pointerUp(const PointerEvent& event, Element& element) override {
        // Runs on every release, even a click that never became a drag.
        stopAutoscrolling();
        if (!dragging_)
            return;
        dragging_ = false;
        hideImage();
        ViewHost* host = element.host();
        // The last move happens at the release point, so the target is current before the drop.
        if (host)
            moveTo(*host, event.location);
        if (auto target = target_.lock(); target && target->isMounted() && target->handler()) {
            // Cleared before performDrop, so the target gets no dropExited; releasing with no
            // target drops nothing.
            target_.reset();
            auto& handler = targetOf(*target);
            handler.delegate->performDrop(handler.info(items_, event.location, *target));
        }
        items_.clear();
    }
    void pointerCancelled() override {
        stopAutoscrolling();
        // The target is told it was exited at the last position the drag reached.
        if (auto target = target_.lock(); target && target->isMounted() && target->handler())
            targetOf(*target).delegate->dropExited(targetOf(*target).info(items_, last_, *target));
        target_.reset();
        if (dragging_)
            hideImage();
        dragging_ = false;
        items_.clear();
    }
    ~DragSourceHandler() override {
        // Stops the timer whose callback captures `this`, and removes any image still shown.
        stopAutoscrolling();
        if (dragging_)
            hideImage();
    }

  private:
    /// While the drag rests near the top or bottom of a scroll view, that view keeps scrolling,
    /// as on the platform, and the target under the pointer follows the content.
    void keepAutoscrolling() {
        // At most one timer per drag; it starts on the first dragged event after the threshold.
        if (autoscrollTimer_)
            return;
        autoscrollTimer_ = dispatch::Timer::scheduled(autoscrollInterval, true, [this] { autoscrollStep(); });
    }
    void autoscrollStep() {
        auto source = source_.lock();
        ViewHost* host = source && source->isMounted() ? source->host() : nullptr;
        // The timer stops itself once the drag has ended or the source element is gone or
        // unmounted.
        if (!dragging_ || !host) {
            stopAutoscrolling();
            return;
        }
        if (autoscroll(*host, last_))
            moveTo(*host, last_);
    }
    void stopAutoscrolling() {
        if (autoscrollTimer_)
            autoscrollTimer_->invalidate();
        autoscrollTimer_.reset();
    }
    // About 30 steps a second.
    static constexpr dispatch::Duration autoscrollInterval = std::chrono::milliseconds(33);

    void showImage(Point location, const ViewHost* host) {
        if (image_ && dragImagePresenter())
            dragImagePresenter()(DragImage{image_, {location.x - start_.x, location.y - start_.y}, host});
    }
    void hideImage() {
        // std::nullopt tells the presenter the drag ended; the image is released whether or not a
        // presenter is installed.
        if (image_ && dragImagePresenter())
            dragImagePresenter()(std::nullopt);
        image_.reset();
    }

    void moveTo(ViewHost& host, Point location) {
        // Remembered for autoscroll steps and for dropExited on cancel.
        last_ = location;
        moveDrag(target_, host, items_, location);
    }

    Point start_, last_;
    bool dragging_ = false;
    std::vector<DropItem> items_;
    std::weak_ptr<Element> target_;
    std::shared_ptr<const DisplayList> image_;
    std::weak_ptr<Element> source_;
    std::shared_ptr<dispatch::Timer> autoscrollTimer_;
};

class DragSourceNode final : public ModifierNode {
  public:
    DragSourceNode(View content, std::function<DropItem()> data)
        : ModifierNode(std::move(content)), data_(std::move(data)) {}
    std::shared_ptr<InputHandler> makeHandler() const override {
        return std::make_shared<DragSourceHandler>();
    }
    void updateHandler(InputHandler& handler) const override {
        // Only the closure is copied; the drag state already in the handler is untouched.
        static_cast<DragSourceHandler&>(handler).data = data_;
    }
    // Input handlers change no layout: a new closure keeps the size measured for the last one.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const DragSourceNode*>(&previous);
    }
    std::string debugName() const override { return "onDrag"; }

  private:
    std::function<DropItem()> data_;
};

} // namespace

View onDrop(const View& view, std::vector<DropContentType> types, std::shared_ptr<DropDelegate> delegate) {
    return View::make<DropTargetNode>(view, std::move(types), std::move(delegate));
}

View onDrop(const View& view, std::vector<DropContentType> types, std::optional<Binding<bool>> isTargeted,
            std::function<bool(const std::vector<DropItem>&, Point)> action) {
    // `types` is copied into the delegate here, before it is moved into the node on the next line.
    auto delegate = std::make_shared<ActionDropDelegate>(types, std::move(isTargeted), std::move(action));
    return onDrop(view, std::move(types), std::move(delegate));
}

void setDragImagePresenter(std::function<void(const std::optional<DragImage>&)> presenter) {
    dragImagePresenter() = std::move(presenter);
}

View onDrag(const View& view, std::function<DropItem()> data) {
    return View::make<DragSourceNode>(view, std::move(data));
}

bool performFileDrop(ViewHost& host, const std::vector<std::string>& paths, Point location) {
    std::vector<DropItem> items;
    // Empty paths are skipped; when none remain, performExternalDrop returns false.
    for (const std::string& path : paths)
        if (!path.empty())
            items.push_back(DropItem::file(foundation::URL::fileURLWithPath(path)));
    return performExternalDrop(host, items, location);
}

void ExternalDrop::moveTo(ViewHost& host, Point location) {
    last_ = location;
    // The host's pending update runs before targetAt reads its elements.
    host.updateIfNeeded();
    moveDrag(target_, host, items_, location);
}

void ExternalDrop::exit() {
    // A target no longer in the tree gets no call, but the reference is dropped either way.
    if (auto target = liveTarget(target_)) {
        auto delegate = targetOf(*target).delegate;
        delegate->dropExited(targetOf(*target).info(items_, last_, *target));
    }
    target_.reset();
}

bool ExternalDrop::drop(ViewHost& host, const std::vector<DropItem>& items, Point location) {
    // The drop goes where the pointer is now; a target the drag had entered and no longer takes
    // the real items is left.
    host.updateIfNeeded();
    // With no items, no target is found: a previously entered target is exited and the call
    // returns false.
    Element* now = items.empty() ? nullptr : targetAt(host, items, location);
    if (auto previous = liveTarget(target_); previous && previous.get() != now)
        targetOf(*previous).delegate->dropExited(targetOf(*previous).info(items_, location, *previous));
    // True only when the drop lands on the target the drag had already entered, so dropEntered is
    // not sent twice.
    const bool entered = now && target_.lock().get() == now;
    target_.reset();
    if (!now)
        return false;
    // Holds the element and the delegate across the delegate calls below.
    auto keep = now->shared_from_this();
    auto delegate = targetOf(*now).delegate; // the delegate may rebuild the view; keep it alive
    const DropInfo info = targetOf(*now).info(items, location, *now);
    if (!entered)
        delegate->dropEntered(info);
    delegate->dropUpdated(info);
    return delegate->performDrop(info);
}

bool performExternalDrop(ViewHost& host, const std::vector<DropItem>& items, Point location) {
    if (items.empty())
        return false;
    host.updateIfNeeded();
    Element* element = targetAt(host, items, location);
    if (!element)
        return false;
    auto keep = element->shared_from_this();
    auto& target = targetOf(*element);
    auto delegate = target.delegate; // the delegate may rebuild the view; keep it alive
    const DropInfo info = target.info(items, location, *element);
    // No movement was seen before this drop, so entering, updating and dropping all happen at
    // once.
    delegate->dropEntered(info);
    delegate->dropUpdated(info);
    return delegate->performDrop(info);
}

} // namespace ui
