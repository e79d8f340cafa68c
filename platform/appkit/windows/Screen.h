#pragma once
// Displays. Frames are in the platform's global screen coordinates: origin at the bottom left
// of the first screen, y upwards. Without a backend that reports real displays there is one
// 1600 by 1000 point screen at scale 2.
#include "platform/views/core/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace appkit {

using ui::Rect;

struct Screen {
    Rect frame;
    /// The part of `frame` not covered by panels and docks.
    Rect visibleFrame;
    double backingScaleFactor = 2;
    std::string localizedName;

    /// The screen of the key window, else the first screen; none when there are no screens.
    static std::optional<Screen> main();
    static std::vector<Screen> screens();

    /// Replaces the known screens (the backend reports the real ones at start-up; tests set
    /// their own). An empty list restores the default screen.
    static void setScreens(std::vector<Screen> screens);
    static Screen defaultScreen();

    friend bool operator==(const Screen&, const Screen&) = default;
};

} // namespace appkit
