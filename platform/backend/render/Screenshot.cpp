/*
 * Picks a screenshot file for each window from the TARNU_SCREENSHOT variable, then renders a
 * window's display list and writes it there as a PNG.
 */
#include "platform/backend/render/Screenshot.h"

#include <cstdlib>
#include <string>

namespace backend {

std::optional<std::filesystem::path> screenshotPath(int windowNumber) {
    const char* configured = std::getenv("TARNU_SCREENSHOT");
    // Window numbers below 1 get no path.
    if (!configured || !*configured || windowNumber < 1)
        return std::nullopt;
    std::filesystem::path path(configured);
    // With /tmp/shot.png, window 1 writes /tmp/shot.png and window 2 writes /tmp/shot-2.png.
    if (windowNumber == 1)
        return path;
    const std::string name =
        path.stem().string() + "-" + std::to_string(windowNumber) + path.extension().string();
    return path.parent_path() / name;
}

bool screenshotWindow(const ui::DisplayList& list, ui::Size size, double scale,
                      const std::filesystem::path& path, std::optional<ui::RGBA> background) {
    const RasterImage image = CairoRenderer::render(list, size, scale, background);
    return !image.isEmpty() && image.writePNG(path);
}

} // namespace backend
