#pragma once
// Screenshots of windows as PNG files. A window renders its own display list, so a screenshot
// needs no access to the X server; run the app with TARNU_SCREENSHOT=<path> and each presented
// frame is written there (scripts/screenshot.sh does this under Xvfb).
#include "platform/backend/render/CairoRenderer.h"

#include <filesystem>
#include <optional>

namespace backend {

/// The file the `windowNumber`-th window (counted from 1 in creation order) writes its frames
/// to: TARNU_SCREENSHOT for the first, "<stem>-<n><extension>" beside it for the others;
/// nullopt when the variable is unset or empty.
std::optional<std::filesystem::path> screenshotPath(int windowNumber);

/// Renders a window's display list at `scale` over `background` and writes it as a PNG,
/// atomically (a reader never sees half a file). False when it cannot be written.
bool screenshotWindow(const ui::DisplayList& list, ui::Size size, double scale,
                      const std::filesystem::path& path, std::optional<ui::RGBA> background = std::nullopt);

} // namespace backend
