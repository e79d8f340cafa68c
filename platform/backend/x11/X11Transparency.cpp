/*
 * Answers questions about the screen and adjusts single windows for transparency on X11. Functions
 * without a display argument share one lazily opened connection: they check whether a compositing
 * manager owns the screen's `_NET_WM_CM_S` selection, look for a 32-bit TrueColor visual, and copy
 * an opaque ARGB image of part of the root window. Functions that take a display act on one
 * window. They cut its bounding shape to a bitmap mask, limit its input to a rectangle inside a
 * margin and publish that margin as `_GTK_FRAME_EXTENTS`, and report its depth and visual id. The
 * shape requests are sent only when the server has the Shape extension.
 */
#include "platform/backend/x11/X11Transparency.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <string>

namespace backend {

// The function-local static is initialised once, even with concurrent callers. If XOpenDisplay
// fails, the null is kept and the connection is never retried; a connection that opens is never
// closed.
Display* screenQueryConnection() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

namespace {

// The event and error bases are discarded; only the presence of the extension matters here.
bool hasShapeExtension(Display* display) {
    int eventBase = 0, errorBase = 0;
    return XShapeQueryExtension(display, &eventBase, &errorBase);
}

/// The 0 ... 255 level of the colour component under `mask` in `pixel`.
uint32_t component(unsigned long pixel, unsigned long mask) {
    // A zero mask means the visual has no such channel, so the level is 0. A nonzero mask also
    // guarantees that the shift loop below finds a set bit and stops.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // Worked example: with a 5-6-5 visual the red mask is 0xF800, so shift is 11 and maximum is
    // 31. A red field of 31 gives 31*255/31 = 255, and a field of 16 gives 131.
    const unsigned long maximum = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
}

} // namespace

bool compositorRunning() {
    Display* display = screenQueryConnection();
    if (!display)
        return false;
    // On screen 0 this is `_NET_WM_CM_S0`. Because the atom is created if missing, the lookup
    // cannot fail on the name; no owner (None) means no compositor.
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != None;
}

std::optional<unsigned long> alphaVisualID() {
    Display* display = screenQueryConnection();
    XVisualInfo info;
    if (!display || !XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info))
        return std::nullopt;
    return info.visualid;
}

bool setWindowShape(_XDisplay* display, std::uint64_t window, const OutlineMask& mask) {
    if (!display || !hasShapeExtension(display))
        return false;
    const auto xWindow = static_cast<Window>(window);
    // Passing None removes the bounding shape, so both a full mask and an empty mask leave the
    // window its whole rectangle.
    if (mask.isFull() || mask.width() == 0 || mask.height() == 0) {
        XShapeCombineMask(display, xWindow, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(display);
        return true;
    }
    // The mask's bits are an X bitmap as they stand (rows of bytes, lowest bit first).
    const Pixmap bitmap =
        XCreateBitmapFromData(display, xWindow, reinterpret_cast<const char*>(mask.bits().data()),
                              static_cast<unsigned>(mask.width()), static_cast<unsigned>(mask.height()));
    // If the bitmap cannot be made, the window's current shape is left as it was.
    if (!bitmap)
        return false;
    XShapeCombineMask(display, xWindow, ShapeBounding, 0, 0, bitmap, ShapeSet);
    // The server takes the shape from the bitmap when it handles the request, so the pixmap can be
    // freed at once.
    XFreePixmap(display, bitmap);
    XFlush(display);
    return true;
}

void setContentWithinMargin(_XDisplay* display, std::uint64_t window, int margin, int width, int height) {
    // A non-positive margin changes nothing: neither the input shape nor the extents property is
    // set.
    if (!display || margin <= 0)
        return;
    const auto xWindow = static_cast<Window>(window);
    if (hasShapeExtension(display)) {
        // Worked example: a 400 by 300 window with margin 20 gets input rectangle (20, 20, 360,
        // 260). When width is at most twice the margin, the width becomes 1.
        XRectangle content{static_cast<short>(margin), static_cast<short>(margin),
                           static_cast<unsigned short>(std::max(1, width - 2 * margin)),
                           static_cast<unsigned short>(std::max(1, height - 2 * margin))};
        // Only the input shape is replaced; the bounding shape is left alone, so the margin is
        // still drawn but the pointer passes through it.
        XShapeCombineRectangles(display, xWindow, ShapeInput, 0, 0, &content, 1, ShapeSet, Unsorted);
    }
    // Left, right, top, bottom: the drawn border outside the window proper, as toolkits that draw
    // their own shadows announce it.
    const long extents[4] = {margin, margin, margin, margin};
    // The property is written even without the Shape extension. Format-32 data is handed to Xlib
    // as an array of long.
    XChangeProperty(display, xWindow, XInternAtom(display, "_GTK_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XFlush(display);
}

WindowVisual windowVisual(_XDisplay* display, std::uint64_t window) {
    XWindowAttributes attributes;
    // XGetWindowAttributes returns zero on failure, and the caller then gets depth 0 and id 0.
    if (!display || !XGetWindowAttributes(display, static_cast<Window>(window), &attributes))
        return {};
    return {attributes.depth, attributes.visual ? XVisualIDFromVisual(attributes.visual) : 0};
}

RasterImage screenPixels(int x, int y, int width, int height) {
    Display* display = screenQueryConnection();
    // A non-positive width or height yields an empty image without touching the server.
    if (!display || width <= 0 || height <= 0)
        return {};
    const int screen = DefaultScreen(display);
    // Only the part on the screen can be read; the rest stays black.
    const int left = std::max(0, x), top = std::max(0, y);
    // Worked example: x = -10, width 100 on a 1920-wide screen gives left 0 and right 90. The
    // server then reads 90 columns, which land from column 10 of the result.
    const int right = std::min(x + width, DisplayWidth(display, screen));
    const int bottom = std::min(y + height, DisplayHeight(display, screen));
    RasterImage result(width, height);
    if (result.isEmpty())
        return result;
    // Each row is filled with opaque black through the stride, since a row may be longer than
    // width times four bytes.
    for (int row = 0; row < height; ++row)
        std::fill_n(reinterpret_cast<uint32_t*>(result.mutableData() +
                                                static_cast<std::ptrdiff_t>(row) * result.stride()),
                    width, 0xff000000u);
    // When the rectangle lies wholly off screen, no read happens and the image stays all black.
    if (right > left && bottom > top) {
        XImage* image =
            XGetImage(display, RootWindow(display, screen), left, top, static_cast<unsigned>(right - left),
                      static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        // A failed read discards the black image and returns an empty one.
        if (!image)
            return {};
        for (int row = 0; row < bottom - top; ++row) {
            auto* pixels = reinterpret_cast<uint32_t*>(
                result.mutableData() + static_cast<std::ptrdiff_t>(row + top - y) * result.stride());
            for (int column = 0; column < right - left; ++column) {
                // XGetPixel decodes the image's depth and byte order; `component` then scales each
                // channel to 8 bits.
                const unsigned long p = XGetPixel(image, column, row);
                pixels[column + left - x] = 0xff000000u | component(p, image->red_mask) << 16 |
                                            component(p, image->green_mask) << 8 |
                                            component(p, image->blue_mask);
            }
        }
        XDestroyImage(image);
    }
    result.markDirty();
    return result;
}

} // namespace backend
