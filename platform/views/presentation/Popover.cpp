// The popover modifier: keeps the host's popover in step with the binding and the anchor's
// frame, after each update's layout (never inside a body), and closes it when the view leaves
// the tree.
#include "platform/views/presentation/Popover.h"

#include "platform/views/core/Element.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/presentation/Sheet.h"

#include <cstdio>

namespace ui {

namespace {

// A snapshot of the modifier's inputs and the element's environment from the latest build. sync
// reads it later, after layout.
struct PopoverDescription {
    Binding<bool> isPresented;
    PopoverAttachmentAnchor anchor = PopoverAttachmentAnchor::rect();
    std::optional<Edge> arrowEdge;
    View content;
    EnvironmentValues environment;
};

// Kept per element. `shown` is non-null while the host shows the popover. `shownAnchor` is the
// rectangle last sent to the host, which afterLayout compares against. `syncQueued` collapses
// several requests in one update into a single queued sync.
struct PopoverState {
    PopoverDescription latest;
    std::shared_ptr<PresentedPopover> shown;
    std::optional<Rect> shownAnchor;
    bool syncQueued = false;
};

// The host closed the popover on its own. Clearing `shown` first means a later sync has nothing to
// dismiss. If the element is gone, the binding is not written.
void closedByHost(const std::weak_ptr<Element>& weak) {
    auto element = weak.lock();
    auto* state = element ? element->findData<PopoverState>() : nullptr;
    if (!state || !state->shown)
        return;
    state->shown.reset();
    state->shownAnchor.reset();
    state->latest.isPresented.set(false);
}

// The dynamic_cast gives null when the tree's presentation host cannot show popovers, and this is
// handled like having no host.
PopoverPresentationHost* popoverHost(const Element& element) {
    PresentationHost* presenter = element.host() ? element.host()->presentationHost() : nullptr;
    return dynamic_cast<PopoverPresentationHost*>(presenter);
}

// sync runs as a queued action, so the element's frame is the one from the finished layout. Wanted
// and shown updates the popover, wanted alone presents it, shown alone dismisses it, and neither
// does nothing.
void sync(const std::weak_ptr<Element>& weak) {
    auto element = weak.lock();
    if (!element || !element->isMounted())
        return;
    auto& state = element->data<PopoverState>();
    state.syncQueued = false;
    const PopoverDescription description = state.latest;
    const bool wanted = description.isPresented.get();
    // Example: a point anchor at unit point (0.5, 1) with frame origin (10, 20) and size 100×40
    // resolves to an empty rectangle at (60, 60).
    const Rect anchorRect = description.anchor.resolved(element->frame());
    if (wanted && state.shown) {
        state.shownAnchor = anchorRect;
        state.shown->update(description.content, description.environment, anchorRect, description.arrowEdge);
    } else if (wanted) {
        PopoverPresentationHost* presenter = popoverHost(*element);
        if (!presenter) {
            // The static flag is shared by every popover, so the warning prints once per process.
            // `shown` stays null, so a later sync tries again.
            static bool reported = false;
            if (!reported)
                std::fprintf(stderr,
                             "ui: a popover was asked for, but nothing presents this view's popovers\n");
            reported = true;
            return;
        }
        state.shown = presenter->presentPopover({description.content, description.environment, anchorRect,
                                                 description.arrowEdge, [weak] { closedByHost(weak); }});
        // presentPopover may return null. `shownAnchor` then stays empty, and afterLayout skips
        // this element.
        if (state.shown)
            state.shownAnchor = anchorRect;
    } else if (state.shown) {
        // `shown` is moved out before dismiss. If dismiss reaches closedByHost, that call finds no
        // popover and does not write the binding.
        auto shown = std::move(state.shown);
        state.shownAnchor.reset();
        shown->dismiss();
    }
}

// No host means nothing is queued and the flag stays false. sync clears the flag first.
void queueSync(Element& element, PopoverState& state) {
    if (state.syncQueued)
        return;
    ViewHost* host = element.host();
    if (!host)
        return;
    state.syncQueued = true;
    std::weak_ptr<Element> weak = element.weak_from_this();
    host->enqueueAction([weak] { sync(weak); });
}

class PopoverNode final : public ModifierNode {
  public:
    PopoverNode(View content, Binding<bool> isPresented, PopoverAttachmentAnchor anchor,
                std::optional<Edge> arrowEdge, View popoverContent)
        : ModifierNode(std::move(content)), isPresented_(std::move(isPresented)), anchor_(anchor),
          arrowEdge_(arrowEdge), popoverContent_(std::move(popoverContent)) {}

    // Every build refreshes the snapshot, registers for layout callbacks and queues a sync. The
    // popover is touched only after this update's layout.
    void build(Element& element) const override {
        ModifierNode::build(element);
        auto& state = element.data<PopoverState>();
        state.latest = {isPresented_, anchor_, arrowEdge_, popoverContent_, element.environment()};
        if (ViewHost* host = element.host())
            host->addLayoutObserver(element);
        queueSync(element, state);
    }

    // A shown popover follows its anchor when a layout moves the view without rebuilding it.
    void afterLayout(Element& element) const override {
        // Only the anchor is checked here. Content and environment changes arrive through build,
        // which queues its own sync.
        auto* state = element.findData<PopoverState>();
        if (!state || !state->shown || !state->shownAnchor)
            return;
        if (*state->shownAnchor != state->latest.anchor.resolved(element.frame()))
            queueSync(element, *state);
    }

    // Unmounting closes a shown popover without writing false into the binding. The dismissal is
    // queued on the host when one exists.
    void unmount(Element& element) const override {
        auto* state = element.findData<PopoverState>();
        if (!state || !state->shown)
            return;
        auto shown = std::move(state->shown);
        auto close = [shown] { shown->dismiss(); };
        if (ViewHost* host = element.host())
            host->enqueueAction(close);
        else
            close();
    }

    // Any PopoverNode matches any other, whatever its binding, anchor or content. The new values
    // reach the element through build.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const PopoverNode*>(&previous);
    }
    std::string debugName() const override { return "popover"; }

  private:
    Binding<bool> isPresented_;
    PopoverAttachmentAnchor anchor_;
    std::optional<Edge> arrowEdge_;
    View popoverContent_;
};

} // namespace

View ViewModifiers::popover(Binding<bool> isPresented, const PopoverAttachmentAnchor& attachmentAnchor,
                            std::optional<Edge> arrowEdge, const View& content) const {
    return View::make<PopoverNode>(asView(), std::move(isPresented), attachmentAnchor, arrowEdge, content);
}

} // namespace ui
