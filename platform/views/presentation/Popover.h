#pragma once
// Popovers: content shown in a bubble beside a view while a Boolean binding is true.
//
//     anchor.popover(isShown.binding(), ui::PopoverAttachmentAnchor::rect(), ui::Edge::bottom, Details())
//
// As with sheets, the view does not make windows: it asks the presentation host of its view
// tree, when that host also presents popovers (the window layer's hosting view does). The
// popover opens when the binding becomes true (or is true when the view appears), follows the
// presenting view's content, environment and position after each update, and closes when the
// binding becomes false or the view leaves the tree. The host closes it on its own when the user
// clicks outside it or presses Escape; it then writes false into the binding.
//
// The arrow edge names the side of the anchor the popover opens on (its arrow points back at
// that edge); with none the host chooses. A side without room on the screen gives way to the
// opposite one.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Environment.h"
#include "platform/views/core/View.h"
#include "platform/views/presentation/PopoverAttachmentAnchor.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

/// What a view asks its host to show.
struct PopoverRequest {
    View content;
    /// The presenting view's environment, which the popover's content inherits.
    EnvironmentValues environment;
    /// The rectangle the popover points at, in the presenting tree's window coordinates.
    Rect anchorRect;
    std::optional<Edge> arrowEdge;
    /// Called when the popover closes from its own side (a click outside, Escape, its window
    /// closing), not when the presenting view asked it to close.
    std::function<void()> onDismissedByHost;
};

/// One shown popover, as the host keeps it.
class PresentedPopover {
  public:
    virtual ~PresentedPopover() = default;
    /// The presenting view was rebuilt or moved: show this content there.
    virtual void update(const View& content, const EnvironmentValues& environment, Rect anchorRect,
                        std::optional<Edge> arrowEdge) = 0;
    /// Closes the popover (the presenting view asked); closing twice does nothing.
    virtual void dismiss() = 0;
};

/// A presentation host that also shows popovers.
class PopoverPresentationHost {
  public:
    virtual ~PopoverPresentationHost() = default;
    /// Shows a popover; null when it cannot (no window to attach it to).
    virtual std::shared_ptr<PresentedPopover> presentPopover(PopoverRequest request) = 0;
};

} // namespace ui
