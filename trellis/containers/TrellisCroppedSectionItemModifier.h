#pragma once
// Crops one row of a section to the section's rounded outline: the first row takes the section's
// top corners, the last its bottom corners, a row that is both takes all four, and the corners
// between rows take the button radii. Reads `trellisCornerRadii` (the section's) and
// `trellisButtonCornerRadii` afresh on every evaluation. The masked row is then padded by
// `innerPadding` on its leading and trailing edges.
//
// With S the section radii, B the button radii and p the inner padding:
//   first and last: top corners S - p, bottom corners S - p - 1;
//   first only:     top corners S - p - 1, bottom corners B;
//   last only:      top corners B, bottom corners S - p - 1;
//   neither:        a plain rectangle.
// A radius never goes below zero (a padding wider than the section's corner gives a square one).
#include "platform/views/core/Modifier.h"
#include "platform/views/drawing/Path.h"

#include <optional>

struct TrellisCroppedSectionItemModifier final : ui::Modifier<TrellisCroppedSectionItemModifier> {
    ui::CGFloat innerPadding = 0;
    bool isFirstChild = false;
    bool isLastChild = false;

    /// The corner radii of the row's mask, or none for a plain rectangle.
    static std::optional<ui::RectangleCornerRadii> maskRadii(const ui::RectangleCornerRadii& section,
                                                             const ui::RectangleCornerRadii& button,
                                                             ui::CGFloat innerPadding, bool isFirstChild,
                                                             bool isLastChild);

    ui::View body(ui::Context& cx, ui::View content) const;
    bool operator==(const TrellisCroppedSectionItemModifier&) const = default;
};
