#pragma once
// Files dropped on a window from another application: the window system reports the paths and
// where the pointer was; the drop goes to the hosted views under that point (see ui::onDrop).
#include "platform/views/core/Geometry.h"

#include <string>
#include <vector>

namespace appkit {

class Window;

/// Delivers a drop of `paths` at `location` (window coordinates, origin at the bottom left) to
/// the hosting view under it; true when a drop target there took the files.
bool deliverFileDrop(Window& window, const std::vector<std::string>& paths, ui::Point location);

} // namespace appkit
