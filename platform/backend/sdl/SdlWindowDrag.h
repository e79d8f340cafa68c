#pragma once
// A window moved by its title bar or resized from its edges: from the press until the release,
// the window's frame follows the pointer's place on the screen as each pointer event reports it.
// Tracked here rather than handed to the window manager, so that it works under none too.
#include "platform/appkit/application/Backend.h"
#include "platform/backend/sdl/SdlEvent.h"

#include <memory>
#include <optional>

namespace appkit {
class Window;
}

namespace backend {

class SdlWindowDrag {
  public:
    /// Starts moving `window` (no edges) or resizing it by `edges`, from the press at
    /// `pointerOnScreen` (top-left points).
    void begin(appkit::Window& window, ui::Point pointerOnScreen, appkit::ResizeEdges edges = {});

    struct Step {
        bool partOfDrag = false; // the event was the drag's and goes nowhere else
        bool ended = false;      // the drag is over (released, or its window is gone)
    };
    /// Moves or resizes the window being dragged to where the pointer event `e` says the
    /// pointer is.
    Step follow(const Event& e);

    bool active() const { return drag_.has_value(); }

  private:
    /// Where SDL last saw the pointer on the screen, in points (for events that carry no place).
    static ui::Point globalPointer();

    struct Drag {
        std::weak_ptr<appkit::Window> window;
        ui::Point pointerStart;    // global, in points
        ui::Point originStart;     // the model's frame origin
        appkit::ResizeEdges edges; // none: a move
        ui::Rect frameStart;       // the model's frame, for a resize
    };
    std::optional<Drag> drag_;
};

} // namespace backend
