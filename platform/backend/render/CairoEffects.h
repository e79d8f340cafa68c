#pragma once
// The effects of layers and materials drawn with Cairo: blurs, shadows, opacity and blend
// modes, the blurred backdrop of a material, and how far such effects reach beyond what they
// draw.
#include "platform/views/drawing/DisplayList.h"

#include <cairo.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace backend {

/// The Cairo operator that composites a layer with `mode`.
cairo_operator_t cairoOperator(ui::BlendMode mode);

/// The layer's opacity clamped into 0 ... 1, not finite as 1.
double layerOpacity(const ui::dl::PushLayer& layer);

/// The bounds, in the coordinates in force at `begin`, of what commands [begin, end) draw.
std::optional<ui::Rect> contentBounds(const std::vector<ui::dl::Command>& commands, std::size_t begin,
                                      std::size_t end);

/// Whether what `commands` draw through `base` (their points to device pixels) near `area`
/// (device pixels) depends on what they draw outside it: a layer's blur or shadow, or the
/// backdrop blur of a material, that reaches into it. Clips are left out, which only errs
/// towards yes.
bool effectsReach(const std::vector<ui::dl::Command>& commands, const ui::AffineTransform& base,
                  const ui::Rect& area);

/// The layer's content (a group popped from `cr`) with its blur and shadow: a new reference,
/// placed in device space; nullptr when the content is not in memory.
cairo_surface_t* compositeLayer(cairo_t* cr, const ui::dl::PushLayer& layer, cairo_pattern_t* content);

/// Blurs what is already drawn under the current clip of `cr` and paints it back there: the
/// backdrop of a translucent material. Skipped when the target is not in memory.
void paintBlurredBackdrop(cairo_t* cr, double radius);

} // namespace backend
