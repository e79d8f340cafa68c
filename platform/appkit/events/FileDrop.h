#pragma once
// Files and text dragged onto a window from another application. The window system reports
// where the pointer is while the drag is over the window (`ExternalDrag`) and what lands where;
// the drag goes to the hosted views under the pointer (see ui::onDrop).
#include "platform/views/core/Geometry.h"
#include "platform/views/input/Drop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class HostingView;
class Window;

/// Delivers a drop of `paths` at `location` (window coordinates, origin at the bottom left) to
/// the hosting view under it; true when a drop target there took the files.
bool deliverFileDrop(Window& window, const std::vector<std::string>& paths, ui::Point location);
/// Delivers dropped `items` (files or text) at `location` to the hosting view under it; true when
/// a drop target there took them.
bool deliverDrop(Window& window, const std::vector<ui::DropItem>& items, ui::Point location);

/// One drag from another application over a window, from the moment it enters: it follows the
/// pointer from hosting view to hosting view, so that the drop targets under it highlight.
class ExternalDrag {
  public:
    /// What the drag will drop, as far as is known before it does.
    struct Offer {
        bool files = false;
        bool text = false;
    };

    ExternalDrag(Window& window, Offer offer);
    ~ExternalDrag();
    ExternalDrag(const ExternalDrag&) = delete;
    ExternalDrag& operator=(const ExternalDrag&) = delete;

    /// The pointer is at `location` (window coordinates, origin at the bottom left).
    void moveTo(ui::Point location);
    /// The drag left the window without dropping.
    void exit();
    /// `items` were dropped at `location`; true when a drop target took them.
    bool drop(const std::vector<ui::DropItem>& items, ui::Point location);
    /// Where the pointer was last reported, if it was.
    std::optional<ui::Point> lastLocation() const { return last_; }

  private:
    std::weak_ptr<Window> window_;
    std::vector<ui::DropItem> offered_;
    std::weak_ptr<HostingView> hosting_;
    std::unique_ptr<ui::ExternalDrop> drop_;
    std::optional<ui::Point> last_;
};

} // namespace appkit
