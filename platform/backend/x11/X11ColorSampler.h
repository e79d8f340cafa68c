#pragma once
// The colour sampler on X11: a magnifying loupe follows the pointer over the whole screen,
// showing the pixels around it enlarged, the pixel under it outlined, and that pixel's colour
// with its hex value in a strip below. A left click picks the colour; Escape or a right click
// cancels. The loupe is an override-redirect window (above every other, untouched by the
// window manager) of a connection of its own that grabs the pointer and the keyboard; it reads
// the pixels from the root window and is driven by a short timer on the main run loop, so the
// application's windows keep drawing meanwhile.
#include "platform/appkit/panels/ColorSampler.h"

namespace backend {

/// Installs the loupe as the process's colour sampler; false (and nothing installed) when the
/// display is not an X11 one.
bool installX11ColorSampler();

/// Runs one sampling on the X display named by DISPLAY; the handler gets nothing when the
/// display cannot be opened.
void sampleScreenColor(appkit::ColorSampler::SelectionHandler handler);

} // namespace backend
