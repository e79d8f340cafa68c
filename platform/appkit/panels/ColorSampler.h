#pragma once
// The screen colour sampler (the eyedropper): the user points at any pixel of the screen and
// clicks to pick its colour, or cancels with Escape or a right click. The window system's
// backend supplies the sampling (on X11 a magnifying loupe that follows the pointer); where
// none can read the screen (no display), the user is told so and the sampling ends cancelled.
#include "platform/views/drawing/Color.h"

#include <functional>
#include <optional>

namespace appkit {

class ColorSampler {
  public:
    /// Delivers a sampling's result: a colour in sRGB, or nothing for a cancelled one.
    using SelectionHandler = std::function<void(std::optional<ui::RGBA>)>;
    /// Runs one sampling and calls its handler on the main thread when the user has answered.
    using Sampler = std::function<void(SelectionHandler)>;

    /// Starts sampling and returns at once; `selectionHandler` runs on the main thread with the
    /// colour picked, or with nothing when the sampling was cancelled. A sampling already
    /// under way ends cancelled first.
    void show(SelectionHandler selectionHandler);

    /// Installs the screen's sampler (the backend does at start-up); empty when none can run.
    static void setSampler(Sampler sampler);
};

} // namespace appkit
