/*
 * Reads back a rectangle of the X root window as packed 0xRRGGBB pixels, then turns them into
 * colours or a PNG. captureScreen opens its own connection, clips the requested area to the root
 * window's size, copies each pixel with XGetPixel and closes the connection again. ScreenImage::at
 * maps screen coordinates back into that buffer, and writePNG copies it into a backend raster with
 * full alpha.
 */
#include "ScreenCapture.h"

#include "platform/backend/render/CairoRenderer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace e2e {

ui::RGBA ScreenImage::at(int screenX, int screenY) const {
    const int cx = screenX - x, cy = screenY - y;
    // Points outside the captured area give transparent black (alpha 0), which no captured pixel
    // has, because every captured pixel comes back with alpha 1.
    if (cx < 0 || cy < 0 || cx >= width || cy >= height)
        return {0, 0, 0, 0};
    const std::uint32_t v = pixels[std::size_t(cy) * std::size_t(width) + std::size_t(cx)];
    // Each byte is scaled to 0..1; for example 0x336699 gives red 0x33/255 = 0.2, green 0x66/255 =
    // 0.4 and blue 0x99/255 = 0.6.
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, 1};
}

bool ScreenImage::writePNG(const std::filesystem::path& path) const {
    backend::RasterImage image(width, height);
    if (image.isEmpty())
        return false;
    uint8_t* rows = image.mutableData();
    for (int row = 0; row < height; ++row) {
        // Raster rows lie stride bytes apart, and the stride can exceed width * 4, so each row is
        // addressed by the stride while the source is indexed by width.
        auto* line = reinterpret_cast<std::uint32_t*>(rows + std::size_t(row) * std::size_t(image.stride()));
        for (int column = 0; column < width; ++column)
            line[column] = 0xff000000u | pixels[std::size_t(row) * std::size_t(width) + std::size_t(column)];
    }
    image.markDirty();
    return image.writePNG(path);
}

std::optional<ScreenImage> captureScreen(const std::string& display, int x, int y, int width, int height) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return std::nullopt;
    const ::Window root = DefaultRootWindow(connection);
    XWindowAttributes attributes{};
    XGetWindowAttributes(connection, root, &attributes);
    ScreenImage image;
    // The requested rectangle is clipped to the root window. For example, x = -50 and width 200 on
    // a 1024-wide root give image.x 0 and width clamp(150) - 0 = 150.
    image.x = std::clamp(x, 0, attributes.width);
    image.y = std::clamp(y, 0, attributes.height);
    image.width = std::clamp(x + width, 0, attributes.width) - image.x;
    image.height = std::clamp(y + height, 0, attributes.height) - image.y;
    // An area that is empty after clipping skips XGetImage, which leaves pixels empty.
    if (image.width > 0 && image.height > 0) {
        XImage* pixels = XGetImage(connection, root, image.x, image.y, unsigned(image.width),
                                   unsigned(image.height), AllPlanes, ZPixmap);
        if (pixels) {
            image.pixels.reserve(std::size_t(image.width) * std::size_t(image.height));
            for (int row = 0; row < image.height; ++row)
                for (int column = 0; column < image.width; ++column)
                    image.pixels.push_back(std::uint32_t(XGetPixel(pixels, column, row)) & 0xffffff);
            XDestroyImage(pixels);
        }
    }
    XCloseDisplay(connection);
    // This yields nullopt not only when the display does not open but also when the clipped area
    // is empty or XGetImage fails.
    if (image.pixels.empty())
        return std::nullopt;
    return image;
}

} // namespace e2e
