#pragma once
// Gives a control the kit's minimum height and, when the environment asks for one, an aspect
// ratio. Reads `trellisMinHeight`, `trellisAspectRatio`, `trellisAspectRatioContentMode` and
// `trellisAspectRatioHasFixedHeight` afresh on every evaluation:
//  * no content mode: the content as it is;
//  * fit, or a fixed height: a frame at least `minHeight` high and as wide as offered (at least
//    `minHeight` times the ratio when the height is fixed and a ratio is set; unbounded in height
//    unless it is fixed), then the ratio (or the content's own) with the content mode;
//  * fill without a fixed height: a frame at least `minHeight` high, unbounded both ways, no ratio.
// The framed content is then fixed to its ideal width when the mode is fit and to its ideal height
// when the height is fixed.
#include "platform/views/core/Modifier.h"

#include <optional>

struct TrellisAspectRatioModifier final : ui::Modifier<TrellisAspectRatioModifier> {
    ui::View body(ui::Context& cx, ui::View content) const;
    bool operator==(const TrellisAspectRatioModifier&) const = default;

    /// A ratio that is a finite number above zero, else none (the content's own ratio).
    static std::optional<ui::CGFloat> usableRatio(std::optional<ui::CGFloat> ratio);
};
