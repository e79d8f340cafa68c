#pragma once
// The density windows draw at, as the desktop says it: TARNU_SCALE, the X resources' Xft.dpi or
// GDK_SCALE.
#include <optional>
#include <string>

namespace backend {

/// What the desktop says about its density; each is absent when not set.
struct ScaleSettings {
    std::optional<std::string> tarnuScale; // TARNU_SCALE
    std::optional<std::string> xResources; // the root window's RESOURCE_MANAGER text
    std::optional<std::string> gdkScale;   // GDK_SCALE
};

/// The backing scale for `settings`: TARNU_SCALE when it is a number from 1 to 4; else the
/// X resources' `Xft.dpi` over 96, or else GDK_SCALE, rounded to the nearest supported scale
/// (1, 2, 3 or 4; halves round up); 1 when none of them says anything usable.
double desktopScale(const ScaleSettings& settings);

/// The line for standard error when TARNU_SCALE is set but is not a number from 1 to 4: it says
/// so and names the scale drawn at instead, and what said it. Nothing when TARNU_SCALE is usable
/// or not set.
std::optional<std::string> unusableScaleNotice(const ScaleSettings& settings);

/// The value of `Xft.dpi` in an X resource database text ("Xft.dpi:\t192\n..."), if present.
std::optional<double> xftDpi(const std::string& resources);

/// The display's scale, read from the environment and the X resources of the display (on the
/// thread that starts the video).
double readDisplayScale();

} // namespace backend
