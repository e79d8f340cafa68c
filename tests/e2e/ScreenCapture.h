#pragma once
// What an X screen shows, read back from the server: the pixels a user sees, after the window
// manager stacked and framed the windows (unlike a window's own frames, which show only what it
// drew).
#include "platform/views/drawing/Color.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ScreenImage {
    int x = 0, y = 0, width = 0, height = 0; // the captured area of the screen, in pixels
    std::vector<std::uint32_t> pixels;       // 0xRRGGBB, row by row

    /// The colour at screen pixel (x, y); transparent outside the captured area.
    ui::RGBA at(int screenX, int screenY) const;
    /// Writes the capture as a PNG, for people to look at.
    bool writePNG(const std::filesystem::path& path) const;
};

/// The area (x, y, width, height) of the root window of `display`, clipped to the screen;
/// nullopt when the display cannot be opened.
std::optional<ScreenImage> captureScreen(const std::string& display, int x, int y, int width, int height);

} // namespace e2e
