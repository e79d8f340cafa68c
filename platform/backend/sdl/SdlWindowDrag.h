#pragma once
// A window moved by its title bar or resized from its edges: from the press until the release,
// the window's frame follows the pointer's place on the screen as each pointer event reports it.
// Tracked here rather than handed to the window manager, so that it works under none too.
//
// The window follows the pointer a little behind it, so the pointer keeps leaving the window; for
// its motion and its release to keep coming here, the drag holds an X pointer grab on the window
// from the press to the release (see X11PointerGrab.h). SDL can still let go of every grab of its
// connection when it updates a window's focus, so the grab is taken again after each batch of
// events and at least every `holdInterval` while the drag lasts; a release that went elsewhere
// meanwhile is found from the pointer's buttons, and ends the drag where the pointer is. Without
// X11, or when another client holds the pointer, the drag goes on with SDL's own capture.
#include "platform/appkit/application/Backend.h"
#include "platform/backend/sdl/SdlEvent.h"
#include "platform/backend/x11/X11PointerGrab.h"

#include <chrono>
#include <memory>
#include <optional>

namespace appkit {
class Window;
}

namespace backend {

class NativeWindow;

class SdlWindowDrag {
  public:
    /// Starts moving `window` (no edges) or resizing it by `edges`, from the press at
    /// `pointerOnScreen` (top-left points); `native` shows the window, and holds the pointer
    /// until the release.
    void begin(appkit::Window& window, NativeWindow* native, ui::Point pointerOnScreen,
               appkit::ResizeEdges edges = {});

    struct Step {
        bool partOfDrag = false; // the event was the drag's and goes nowhere else
        bool ended = false;      // the drag is over (released, or its window is gone)
    };
    /// Moves or resizes the window being dragged to where the pointer event `e` says the
    /// pointer is.
    Step follow(const Event& e);

    /// Takes the pointer grab again if it was let go; ends the drag where the pointer is when its
    /// button is up and no release is on its way.
    Step holdPointer();
    /// How long events may be waited for while a drag lasts, before `holdPointer` is due.
    static constexpr std::chrono::milliseconds holdInterval{50};

    bool active() const { return drag_.has_value(); }

  private:
    /// Moves or resizes the window as the pointer's being at `pointer` (top-left points) says.
    void moveTo(appkit::Window& window, ui::Point pointer);
    /// Where SDL last saw the pointer on the screen, in points (for events that carry no place).
    static ui::Point globalPointer();

    struct Drag {
        std::weak_ptr<appkit::Window> window;
        ui::Point pointerStart;               // global, in points
        ui::Point originStart;                // the model's frame origin
        appkit::ResizeEdges edges;            // none: a move
        ui::Rect frameStart;                  // the model's frame, for a resize
        std::unique_ptr<X11PointerGrab> grab; // none without X11, or when refused
    };
    std::optional<Drag> drag_;
};

} // namespace backend
