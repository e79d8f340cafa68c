/*
 * Reads the kit's aspect-ratio settings from the environment on each evaluation, then wraps the
 * content in a frame, an optional ratio and a fixed-size step.
 */
#include "trellis/foundation/TrellisAspectRatioModifier.h"

#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <cmath>

std::optional<ui::CGFloat> TrellisAspectRatioModifier::usableRatio(std::optional<ui::CGFloat> ratio) {
    // Zero, negative, infinite and NaN ratios are all dropped, so 0 or -1.5 fall back to the
    // content's own ratio.
    if (ratio && std::isfinite(*ratio) && *ratio > 0)
        return ratio;
    return std::nullopt;
}

ui::View TrellisAspectRatioModifier::body(ui::Context& cx, ui::View content) const {
    const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
    const std::optional<ui::CGFloat> aspectRatio = usableRatio(cx.environment(Key_trellisAspectRatio));
    const std::optional<ui::ContentMode> contentMode = cx.environment(Key_trellisAspectRatioContentMode);
    const bool hasFixedHeight = cx.environment(Key_trellisAspectRatioHasFixedHeight);
    // With no content mode, nothing is applied at all, not even the minimum height.
    if (!contentMode)
        return content;

    const bool isFit = *contentMode == ui::ContentMode::fit;
    ui::View framed;
    if (isFit || hasFixedHeight) {
        ui::FrameOptions frame{.maxWidth = ui::infinity, .minHeight = minHeight};
        if (hasFixedHeight && aspectRatio)
            frame.minWidth = minHeight * *aspectRatio;
        if (!hasFixedHeight)
            frame.maxHeight = ui::infinity;
        framed = content.frame(frame).aspectRatio(aspectRatio, *contentMode);
    } else {
        framed = content.frame({.maxWidth = ui::infinity, .minHeight = minHeight, .maxHeight = ui::infinity});
    }
    return framed.fixedSize(isFit, hasFixedHeight);
}
