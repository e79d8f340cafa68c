#pragma once
// Real X input for tests that show a window of their own process on the X server of $DISPLAY
// (each window-test program has its own, tests/scripts/WithOwnDisplay.sh): the pointer and keys
// driven with xdotool (XTest underneath, absolute pointer motion), and the window's real pixels
// read back from the server with XGetImage.
#include "platform/backend/sdl/NativeWindow.h"
#include "platform/views/drawing/Color.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline bool hasXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

/// `xdotool <arguments>` on $DISPLAY; whether it succeeded.
inline bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

/// A point of `window` (in points from its top left) on the X screen, in pixels.
inline std::pair<int, int> screenPixel(const backend::NativeWindow& window, ui::Point inWindow) {
    const ui::Rect native = window.frame();
    const double scale = window.scale();
    return {int(std::lround((native.minX() + inWindow.x) * scale)),
            int(std::lround((native.minY() + inWindow.y) * scale))};
}

/// Moves the real pointer to screen pixel (x, y) with one absolute motion.
inline bool movePointer(std::pair<int, int> to) {
    return xdotool("mousemove --sync " + std::to_string(to.first) + " " + std::to_string(to.second));
}

/// Presses the left button at `from`, moves the pointer by `step` pixels `steps` times, each an
/// absolute motion of its own (as tablets and remote desktops send them), and releases unless
/// `hold`.
inline bool dragPointer(std::pair<int, int> from, std::pair<int, int> step, int steps, bool hold = false) {
    if (!movePointer(from) || !xdotool("mousedown 1"))
        return false;
    for (int i = 1; i <= steps; ++i)
        if (!movePointer({from.first + step.first * i, from.second + step.second * i}))
            return false;
    return hold || xdotool("mouseup 1");
}

/// What the X screen shows in an area, as the server has it (XGetImage of the root window).
struct ScreenPixels {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row

    ui::RGBA at(int screenX, int screenY) const {
        const int cx = screenX - x, cy = screenY - y;
        if (cx < 0 || cy < 0 || cx >= width || cy >= height)
            return {0, 0, 0, 0};
        const std::uint32_t v = pixels[std::size_t(cy) * std::size_t(width) + std::size_t(cx)];
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, 1};
    }
    /// Pixels of the area for which `test` holds.
    template <class Test> int count(Test test) const {
        int n = 0;
        for (int cy = 0; cy < height; ++cy)
            for (int cx = 0; cx < width; ++cx)
                n += test(at(x + cx, y + cy)) ? 1 : 0;
        return n;
    }
};

inline std::optional<ScreenPixels> captureScreen(int x, int y, int width, int height) {
    Display* connection = XOpenDisplay(nullptr);
    if (!connection)
        return std::nullopt;
    ScreenPixels image{x, y, width, height, {}};
    if (XImage* pixels = XGetImage(connection, DefaultRootWindow(connection), x, y, unsigned(width),
                                   unsigned(height), AllPlanes, ZPixmap)) {
        image.pixels.reserve(std::size_t(width) * std::size_t(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                image.pixels.push_back(std::uint32_t(XGetPixel(pixels, column, row)) & 0xffffff);
        XDestroyImage(pixels);
    }
    XCloseDisplay(connection);
    if (image.pixels.empty())
        return std::nullopt;
    return image;
}

/// What `window` shows on the screen in its area `inWindow` (points from its top left).
inline std::optional<ScreenPixels> captureWindow(const backend::NativeWindow& window, ui::Rect inWindow) {
    const auto [x, y] = screenPixel(window, inWindow.origin);
    const auto [right, bottom] = screenPixel(window, {inWindow.maxX(), inWindow.maxY()});
    return captureScreen(x, y, right - x, bottom - y);
}

} // namespace testsupport
