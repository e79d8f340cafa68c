#pragma once
// Transparency on X11. A compositing manager (the owner of the `_NET_WM_CM_S<screen>`
// selection) shows the alpha of windows made with a 32-bit visual and applies
// `_NET_WM_WINDOW_OPACITY`. Without one the screen shows no alpha at all: a window with a clear
// background is cut to its outline with the Shape extension instead, and a fade is drawn over
// what the screen showed behind the window.
#include "platform/backend/render/CairoRenderer.h"
#include "platform/backend/render/WindowOutline.h"

#include <cstdint>
#include <optional>

struct _XDisplay;

namespace backend {

/// A connection of our own to the display named by DISPLAY, for questions about the screen:
/// opened on first use (null when it cannot be) and kept, so that asking costs a round trip and
/// not a connection. Its resource string is the one the server had when it was opened.
_XDisplay* screenQueryConnection();

/// Whether a compositing manager runs on the display named by DISPLAY now.
bool compositorRunning();

/// The id of a TrueColor visual of depth 32 (with an alpha channel) on the default screen of
/// the display named by DISPLAY; nothing when it has none.
std::optional<unsigned long> alphaVisualID();

/// Cuts `window` (on `display`) to the pixels of `mask`, for drawing and input alike; a full mask
/// gives the window back its whole rectangle. False when the server lacks the Shape extension.
bool setWindowShape(_XDisplay* display, std::uint64_t window, const OutlineMask& mask);

/// For a window of `width` by `height` pixels whose content lies `margin` pixels inside its edges
/// (the rest is room for a drawn shadow): only the content takes the pointer, and the window
/// manager is told the margin's extent, so it places and snaps the content and not the margin.
void setContentWithinMargin(_XDisplay* display, std::uint64_t window, int margin, int width, int height);

/// The visual of a window: its depth (24 for an opaque window, 32 with an alpha channel) and id.
struct WindowVisual {
    int depth = 0;
    unsigned long id = 0;
};
/// The visual of `window`; zeros if unknown.
WindowVisual windowVisual(_XDisplay* display, std::uint64_t window);

/// What the screen of the display named by DISPLAY shows in the rectangle of `width` by `height`
/// pixels at (`x`, `y`), opaque; parts off the screen are black. Empty when it cannot be read.
RasterImage screenPixels(int x, int y, int width, int height);

} // namespace backend
