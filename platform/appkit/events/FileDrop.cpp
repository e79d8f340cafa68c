/*
 * Routes drops and drags from other applications to the `HostingView` under the pointer.
 * `hostingViewAt` hit-tests the window's content view and walks up to the nearest hosting view,
 * converting the point into its coordinates. `deliverDrop` and `deliverFileDrop` hand a finished
 * drop to `ui::performExternalDrop`. `ExternalDrag` weakly tracks the window and the hosting view
 * under the pointer, with a `ui::ExternalDrop` for that view. It replaces both whenever the
 * pointer crosses into another hosting view, and uses them when the drop lands in the same one.
 */
#include "platform/appkit/events/FileDrop.h"

#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"

namespace appkit {

namespace {

/// The hosting view under `location` (window coordinates) and the point in its coordinates.
HostingView* hostingViewAt(Window& window, ui::Point location, ui::Point& inHost) {
    auto content = window.contentView();
    if (!content)
        return nullptr;
    // Starts at the deepest view hit and climbs, so a plain view nested in a hosting view still
    // finds it.
    for (PlatformView* view = content->hitTest(location); view; view = view->superview())
        if (auto* hosting = dynamic_cast<HostingView*>(view)) {
            inHost = hosting->convertPointFromView(location, nullptr);
            return hosting;
        }
    return nullptr;
}

} // namespace

bool deliverDrop(Window& window, const std::vector<ui::DropItem>& items, ui::Point location) {
    ui::Point inHost;
    // With no items there is no hit test and the result is false.
    HostingView* hosting = items.empty() ? nullptr : hostingViewAt(window, location, inHost);
    return hosting && ui::performExternalDrop(hosting->host(), items, inHost);
}

bool deliverFileDrop(Window& window, const std::vector<std::string>& paths, ui::Point location) {
    std::vector<ui::DropItem> items;
    // Empty paths are skipped; if every path is empty the drop is refused.
    for (const std::string& path : paths)
        if (!path.empty())
            items.push_back(ui::DropItem::file(foundation::URL::fileURLWithPath(path)));
    return deliverDrop(window, items, location);
}

// Held weakly, so a window closed mid-drag makes later calls find no hosting view.
ExternalDrag::ExternalDrag(Window& window, Offer offer) : window_(window.sharedWindow()) {
    // Only the kinds are known until the drop hands the contents over.
    if (offer.files)
        offered_.push_back({ui::DropContentType::fileURL, {}, std::nullopt});
    if (offer.text)
        offered_.push_back(ui::DropItem::plainText(""));
}

ExternalDrag::~ExternalDrag() {
    exit();
}

void ExternalDrag::moveTo(ui::Point location) {
    last_ = location;
    auto window = window_.lock();
    ui::Point inHost;
    HostingView* hosting = window ? hostingViewAt(*window, location, inHost) : nullptr;
    // A destroyed hosting view locks to null, so any view now under the pointer counts as a
    // change.
    if (hosting != hosting_.lock().get()) {
        // The previous target gets its exit before the new one's drop is created.
        exit();
        if (hosting) {
            hosting_ = hosting->sharedAs<HostingView>();
            drop_ = std::make_unique<ui::ExternalDrop>(offered_);
        }
    }
    if (hosting && drop_)
        drop_->moveTo(hosting->host(), inHost);
}

void ExternalDrag::exit() {
    // Exit is reported only to a hosting view that still exists.
    if (drop_ && hosting_.lock())
        drop_->exit();
    drop_.reset();
    hosting_.reset();
}

bool ExternalDrag::drop(const std::vector<ui::DropItem>& items, ui::Point location) {
    auto window = window_.lock();
    ui::Point inHost;
    HostingView* hosting = window ? hostingViewAt(*window, location, inHost) : nullptr;
    // A drop outside the view the drag was tracked in falls back to a one-shot `deliverDrop`.
    if (!hosting || hosting != hosting_.lock().get() || !drop_) {
        exit();
        return window && deliverDrop(*window, items, location);
    }
    // Keeps the hosting view alive while drop handlers run.
    auto keep = hosting->sharedAs<HostingView>();
    const bool taken = drop_->drop(hosting->host(), items, inHost);
    // Cleared without `exit`, so the destructor's `exit` then does nothing.
    drop_.reset();
    hosting_.reset();
    return taken;
}

} // namespace appkit
