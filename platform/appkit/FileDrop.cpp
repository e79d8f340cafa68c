/*
 * Routes a file drop on a window to the nearest hosting view at the drop point and hands it to the
 * ui drop handling.
 */
#include "platform/appkit/FileDrop.h"

#include "platform/appkit/HostingView.h"
#include "platform/appkit/Window.h"
#include "platform/views/input/Drop.h"

namespace appkit {

bool deliverFileDrop(Window& window, const std::vector<std::string>& paths, ui::Point location) {
    auto content = window.contentView();
    if (!content || paths.empty())
        return false;
    // Walks up from the hit view, so a drop on a platform view inside a hosting view still reaches
    // that host; false when no hosting view lies above it.
    PlatformView* hit = content->hitTest(location);
    for (PlatformView* view = hit; view; view = view->superview())
        if (auto* hosting = dynamic_cast<HostingView*>(view)) {
            // A null view converts from window coordinates into the host's own.
            const ui::Point inHost = hosting->convertPointFromView(location, nullptr);
            return ui::performFileDrop(hosting->host(), paths, inHost);
        }
    return false;
}

} // namespace appkit
