#pragma once
// What a window draws over its content for the moment: the help tooltip of the view under a
// resting pointer, and the image of an in-application drag under the pointer. Both are drawn
// into the window's own surface, so they need no extra native window, stacking order or window
// manager. `installWindowOverlays` connects the engine's tooltip and drag-image hooks to the
// windows that host the views; the backend of a real display calls it at start-up.

namespace appkit {

void installWindowOverlays();

} // namespace appkit
