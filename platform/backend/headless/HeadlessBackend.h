#pragma once
// What tests and tools need to lay out and draw without a display: the Pango text engine
// installed as the process's text engine, and rasterising to memory. Windows themselves stay in
// the window layer's model.
#include "platform/backend/render/CairoRenderer.h"
#include "platform/backend/text/PangoTextEngine.h"

#include <memory>

namespace backend {

class HeadlessBackend {
  public:
    /// Installs one Pango text engine as `ui::textEngine()` (once per process) and returns it.
    static std::shared_ptr<PangoTextEngine> installTextEngine();

    /// Rasterises a window's display list in memory.
    static RasterImage render(const ui::DisplayList& list, ui::Size size, double scale = 2,
                              std::optional<ui::RGBA> background = std::nullopt) {
        return CairoRenderer::render(list, size, scale, background);
    }
};

} // namespace backend
