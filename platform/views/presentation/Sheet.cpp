// The sheet modifier: keeps the host's sheet in step with the binding, after each update's
// layout (never inside a body), and closes it when the view leaves the tree.
#include "platform/views/presentation/Sheet.h"

#include "platform/views/core/Element.h"
#include "platform/views/core/ViewHost.h"

#include <cstdio>

namespace ui {

namespace {

// A snapshot of the modifier's inputs and the element's environment from the latest build. sync
// and closedByHost read it later.
struct SheetDescription {
    Binding<bool> isPresented;
    std::function<void()> onDismiss;
    View content;
    EnvironmentValues environment;
};

// `shown` is non-null while the host shows the sheet. `syncQueued` keeps one build from queueing
// more than one pending sync.
struct SheetState {
    SheetDescription latest;
    std::shared_ptr<PresentedSheet> shown;
    bool syncQueued = false;
};

// The sheet closed from its own side. Clearing `shown` first means a later sync does not dismiss
// it again. Then the binding goes false, and onDismiss runs once.
void closedByHost(const std::weak_ptr<Element>& weak) {
    auto element = weak.lock();
    auto* state = element ? element->findData<SheetState>() : nullptr;
    if (!state || !state->shown)
        return;
    state->shown.reset();
    // A copy, so the onDismiss called below stays fixed even if writing the binding replaces
    // state->latest.
    const SheetDescription description = state->latest;
    description.isPresented.set(false);
    if (description.onDismiss)
        description.onDismiss();
}

// sync runs as a queued action after layout. An unmounted or destroyed element is skipped, and
// `syncQueued` is cleared before anything else.
void sync(const std::weak_ptr<Element>& weak) {
    auto element = weak.lock();
    if (!element || !element->isMounted())
        return;
    auto& state = element->data<SheetState>();
    state.syncQueued = false;
    const SheetDescription description = state.latest;
    const bool wanted = description.isPresented.get();
    if (wanted && state.shown) {
        state.shown->update(description.content, description.environment);
    } else if (wanted) {
        PresentationHost* presenter = element->host() ? element->host()->presentationHost() : nullptr;
        if (!presenter) {
            static bool reported = false;
            if (!reported)
                std::fprintf(stderr, "ui: a sheet was asked for, but nothing presents this view's sheets\n");
            reported = true;
            return;
        }
        // presentSheet may return null. `shown` then stays null, and the next build's sync tries
        // again.
        state.shown = presenter->presentSheet(
            {description.content, description.environment, [weak] { closedByHost(weak); }});
    } else if (state.shown) {
        // `shown` is moved out before dismiss, so a re-entrant closedByHost finds nothing and
        // onDismiss runs only here, once.
        auto shown = std::move(state.shown);
        shown->dismiss();
        if (description.onDismiss)
            description.onDismiss();
    }
}

class SheetNode final : public ModifierNode {
  public:
    SheetNode(View content, Binding<bool> isPresented, std::function<void()> onDismiss, View sheetContent)
        : ModifierNode(std::move(content)), isPresented_(std::move(isPresented)),
          onDismiss_(std::move(onDismiss)), sheetContent_(std::move(sheetContent)) {}

    // Each build refreshes the snapshot and queues at most one sync on the host. Without a host,
    // nothing is queued.
    void build(Element& element) const override {
        ModifierNode::build(element);
        auto& state = element.data<SheetState>();
        state.latest = {isPresented_, onDismiss_, sheetContent_, element.environment()};
        if (state.syncQueued)
            return;
        ViewHost* host = element.host();
        if (!host)
            return;
        state.syncQueued = true;
        std::weak_ptr<Element> weak = element.weak_from_this();
        host->enqueueAction([weak] { sync(weak); });
    }

    void unmount(Element& element) const override {
        auto* state = element.findData<SheetState>();
        if (!state || !state->shown)
            return;
        // The view is gone: its sheet closes with it. The presented sheet closes itself if the
        // action never runs (its host is being destroyed).
        auto shown = std::move(state->shown);
        // onDismiss is copied out because `state` belongs to the unmounting element and may not
        // outlive it. Unlike closedByHost, the binding is not written here.
        auto onDismiss = state->latest.onDismiss;
        auto close = [shown, onDismiss] {
            shown->dismiss();
            if (onDismiss)
                onDismiss();
        };
        if (ViewHost* host = element.host())
            host->enqueueAction(close);
        else
            close();
    }

    // Any SheetNode matches any other. Its new binding and content reach the element through
    // build.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const SheetNode*>(&previous);
    }
    std::string debugName() const override { return "sheet"; }

  private:
    Binding<bool> isPresented_;
    std::function<void()> onDismiss_;
    View sheetContent_;
};

} // namespace

View ViewModifiers::sheet(Binding<bool> isPresented, std::function<void()> onDismiss,
                          const View& content) const {
    return View::make<SheetNode>(asView(), std::move(isPresented), std::move(onDismiss), content);
}

// With a null onDismiss, both closing paths skip the callback.
View ViewModifiers::sheet(Binding<bool> isPresented, const View& content) const {
    return sheet(std::move(isPresented), nullptr, content);
}

} // namespace ui
