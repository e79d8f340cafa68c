// Appear, disappear and change actions, preference observers and geometry observers. All of
// them run after the update's layout, never inside a body.
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/core/ViewHost.h"

#include "platform/dispatch/Task.h"

namespace ui {

namespace {

// Per-element record kept across rebuilds, so the action is queued at most once for the element's
// lifetime, however often build runs.
struct AppearState {
    bool appeared = false;
};

class OnAppearNode final : public ModifierNode {
  public:
    OnAppearNode(View content, std::function<void()> action)
        : ModifierNode(std::move(content)), action_(std::move(action)) {}
    void build(Element& element) const override {
        ModifierNode::build(element);
        auto& state = element.data<AppearState>();
        // With no action nothing is recorded. With an action but no host, the flag is still set,
        // so later builds do not queue the action.
        if (state.appeared || !action_)
            return;
        state.appeared = true;
        if (ViewHost* host = element.host())
            host->enqueueAction(action_);
    }
    // Any previous OnAppearNode counts as equivalent whatever its action, so the element and its
    // AppearState are kept when only the closure changes.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const OnAppearNode*>(&previous);
    }
    std::string debugName() const override { return "onAppear"; }

  private:
    std::function<void()> action_;
};

class OnDisappearNode final : public ModifierNode {
  public:
    OnDisappearNode(View content, std::function<void()> action)
        : ModifierNode(std::move(content)), action_(std::move(action)) {}
    void unmount(Element& element) const override {
        // The action is queued on the host rather than called during unmount; with no host it is
        // dropped.
        if (ViewHost* host = element.host(); host && action_)
            host->enqueueAction(action_);
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const OnDisappearNode*>(&previous);
    }
    std::string debugName() const override { return "onDisappear"; }

  private:
    std::function<void()> action_;
};

// The last frame passed to the actions. It is empty until the first afterLayout, so that first
// layout always reports.
struct GeometryState {
    std::optional<Rect> reported;
};

class GeometryObserverNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    GeometryObserverNode(View content, std::function<void(Size)> sizeAction,
                         std::function<void(Rect)> frameAction)
        : ModifierNode(std::move(content)), sizeAction_(std::move(sizeAction)),
          frameAction_(std::move(frameAction)) {}
    void build(Element& element) const override {
        ModifierNode::build(element);
        // Registers the element with the host so afterLayout is called for it; this happens on
        // each build.
        if (ViewHost* host = element.host())
            host->addLayoutObserver(element);
    }
    void afterLayout(Element& element) const override {
        auto& state = element.data<GeometryState>();
        const Rect frame = element.frame();
        // With a size action only the size is compared, otherwise the whole frame. For example, a
        // 100×50 frame moving from origin (0,0) to (10,0) calls a frame action but not a size
        // action.
        if (state.reported && (sizeAction_ ? state.reported->size == frame.size : *state.reported == frame))
            return;
        state.reported = frame;
        if (sizeAction_)
            sizeAction_(frame.size);
        if (frameAction_)
            frameAction_(frame);
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const GeometryObserverNode*>(&previous);
    }
    std::string debugName() const override { return "onGeometryChange"; }

  private:
    std::function<void(Size)> sizeAction_;
    std::function<void(Rect)> frameAction_;
};

struct PreferenceState {
    // Type-erased last value given to deliver; null until the first afterLayout.
    std::shared_ptr<void> delivered;
};

/// Folds the values published in `element`'s subtree, in view order, into `value`.
void collectPreference(const Element& element, const PreferenceKeyBase& key, void* value, bool& found) {
    const void* published = nullptr;
    // Nodes that publish another key, or none, fall through to their children, which are visited
    // in order.
    if (element.node().publishedPreference(published) == &key) {
        key.reduceStored(value, published);
        found = true;
        return; // a value set here replaces what the content published
    }
    for (const auto& c : element.children())
        collectPreference(*c, key, value, found);
}

// Last value seen by build; a queued action gets it as the old value.
struct ChangeState {
    std::shared_ptr<const void> value;
};

struct TaskState {
    std::optional<dispatch::Task> task;
    AnyHashable id;
    bool started = false;
};

/// Starts its work as a main-actor task after the view appears; cancels it when the view
/// disappears or the id changes.
class TaskNode final : public ModifierNode {
  public:
    TaskNode(View content, AnyHashable id, std::function<void()> action)
        : ModifierNode(std::move(content)), id_(std::move(id)), action_(std::move(action)) {}
    void build(Element& element) const override {
        ModifierNode::build(element);
        auto& state = element.data<TaskState>();
        // A rebuild with an unchanged id keeps the current task. A new id cancels the old task and
        // starts a new one.
        if (state.started && state.id == id_)
            return;
        if (state.task)
            state.task->cancel();
        state.started = true;
        state.id = id_;
        ViewHost* host = element.host();
        if (!host)
            return;
        // The queued start holds only a weak reference, so it does not keep a removed element
        // alive and starts nothing for an element unmounted before the queue runs.
        std::weak_ptr<Element> weak = element.weak_from_this();
        auto action = action_;
        host->enqueueAction([weak, action] {
            auto e = weak.lock();
            if (!e || !e->isMounted())
                return;
            // Stored in the element's state so that unmount, or a later id change, can cancel it.
            e->data<TaskState>().task = dispatch::Task::main(action);
        });
    }
    void unmount(Element& element) const override {
        // findData may return null, and only a started task is cancelled.
        if (auto* state = element.findData<TaskState>(); state && state->task)
            state->task->cancel();
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const TaskNode*>(&previous);
    }
    std::string debugName() const override { return "task"; }

  private:
    AnyHashable id_;
    std::function<void()> action_;
};

} // namespace

namespace detail {

void PreferenceObserverNodeBase::build(Element& element) const {
    ModifierNode::build(element);
    if (ViewHost* host = element.host())
        host->addLayoutObserver(element);
}

void PreferenceObserverNodeBase::afterLayout(Element& element) const {
    auto value = key_.makeDefault();
    bool found = false;
    // Each child's subtree is folded, in child order, into a fresh default value.
    for (const auto& c : element.children())
        collectPreference(*c, key_, value.get(), found);
    auto& state = element.data<PreferenceState>();
    // On the first layout the baseline is the key's default. A subtree that publishes nothing, or
    // values that reduce to the default, delivers nothing; any other value is delivered at once.
    if (!state.delivered) {
        state.delivered = key_.makeDefault();
        if (key_.storedValuesEqual(state.delivered.get(), value.get()))
            return;
    } else if (key_.storedValuesEqual(state.delivered.get(), value.get())) {
        return;
    }
    // Stored before deliver, so a later layout that yields the same value does not deliver again.
    state.delivered = value;
    deliver(value.get());
}

void OnChangeNodeBase::build(Element& element) const {
    ModifierNode::build(element);
    auto& state = element.data<ChangeState>();
    auto current = value();
    ViewHost* host = element.host();
    // The first build only records the value. If initial_ is set, the action is queued with that
    // value as both old and new.
    if (!state.value) {
        state.value = current;
        if (initial_ && host) {
            // The shared pointer keeps this node alive until the queued action runs, even if a
            // rebuild has replaced it on the element.
            auto self = std::static_pointer_cast<const OnChangeNodeBase>(element.nodeRef());
            host->enqueueAction([self, current] { self->run(current.get(), current.get()); });
        }
        return;
    }
    // An equal value queues nothing and leaves the stored value as it was.
    if (valuesEqual(state.value.get(), current.get()))
        return;
    // The stored value is updated before the action runs, so each change queues its own pair. For
    // example, 1→2 then 2→3 queues (1,2) and (2,3).
    auto old = std::exchange(state.value, current);
    if (host) {
        auto self = std::static_pointer_cast<const OnChangeNodeBase>(element.nodeRef());
        host->enqueueAction([self, old, current] { self->run(old.get(), current.get()); });
    }
}

} // namespace detail

View ViewModifiers::onAppear(std::function<void()> action) const {
    return View::make<OnAppearNode>(asView(), std::move(action));
}
View ViewModifiers::onDisappear(std::function<void()> action) const {
    return View::make<OnDisappearNode>(asView(), std::move(action));
}
View ViewModifiers::task(std::function<void()> action) const {
    return task(AnyHashable(), std::move(action));
}
View ViewModifiers::task(AnyHashable id, std::function<void()> action) const {
    return View::make<TaskNode>(asView(), std::move(id), std::move(action));
}
View ViewModifiers::onSizeChange(std::function<void(Size)> action) const {
    // Only a size action is passed, so the node compares sizes alone; onFrameChange passes only a
    // frame action and compares whole frames.
    return View::make<GeometryObserverNode>(asView(), std::move(action), nullptr);
}
View ViewModifiers::onFrameChange(std::function<void(Rect)> action) const {
    return View::make<GeometryObserverNode>(asView(), nullptr, std::move(action));
}

} // namespace ui
