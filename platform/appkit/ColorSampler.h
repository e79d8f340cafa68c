#pragma once
// The screen colour sampler (the eyedropper). Linux offers no portable way to read the screen,
// so a sampling reports that the user cancelled, unless a provider was installed (tests, or a
// backend that can sample).
#include "platform/views/drawing/Color.h"

#include <functional>
#include <optional>

namespace appkit {

class ColorSampler {
  public:
    /// Answers a sampling: a colour, or nothing for a cancelled one.
    using Provider = std::function<std::optional<ui::RGBA>()>;

    /// Starts sampling; `selectionHandler` runs on the main queue with the colour picked, or
    /// with nothing when the sampling was cancelled.
    void show(std::function<void(std::optional<ui::RGBA>)> selectionHandler);

    static void setProvider(Provider provider);
};

} // namespace appkit
