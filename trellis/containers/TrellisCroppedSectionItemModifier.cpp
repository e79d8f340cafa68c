/*
 * Works out a row's mask corners from the section radii, the button radii and the row's place in
 * the section, then masks the row's content with that shape and pads it horizontally. maskRadii is
 * static and reads nothing but its arguments, so the environment reads stay in body and the corner
 * rule can be checked on its own.
 */
#include "trellis/containers/TrellisCroppedSectionItemModifier.h"

#include "platform/views/drawing/Shapes.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <algorithm>

namespace {

// Clamps each corner after subtraction. For example, a section corner of 6 with padding 8 gives 6
// - 8 - 1 = -3, which is drawn as 0.
ui::CGFloat nonNegative(ui::CGFloat radius) {
    return std::max<ui::CGFloat>(0, radius);
}

} // namespace

std::optional<ui::RectangleCornerRadii>
TrellisCroppedSectionItemModifier::maskRadii(const ui::RectangleCornerRadii& section,
                                             const ui::RectangleCornerRadii& button, ui::CGFloat innerPadding,
                                             bool isFirstChild, bool isLastChild) {
    const ui::CGFloat p = innerPadding;
    ui::RectangleCornerRadii radii;
    // A lone row takes one point less off its top corners than a first row does. With S = 12 and p
    // = 4, a lone row's top corners are 8 and a first row's top corners are 7.
    if (isFirstChild && isLastChild) {
        // Top corners lose the padding only; bottom corners one point more.
        radii.topLeading = section.topLeading - p;
        radii.topTrailing = section.topTrailing - p;
        radii.bottomTrailing = section.bottomTrailing - p - 1;
        radii.bottomLeading = section.bottomLeading - p - 1;
    } else if (isFirstChild) {
        radii.topLeading = section.topLeading - p - 1;
        radii.topTrailing = section.topTrailing - p - 1;
        // These corners face the neighbouring row, so they take the button radii without
        // subtracting the padding.
        radii.bottomTrailing = button.bottomTrailing;
        radii.bottomLeading = button.bottomLeading;
    } else if (isLastChild) {
        radii.topLeading = button.topLeading;
        radii.topTrailing = button.topTrailing;
        radii.bottomTrailing = section.bottomTrailing - p - 1;
        radii.bottomLeading = section.bottomLeading - p - 1;
    } else {
        // A middle row touches no section corner, so body falls back to a plain rectangle.
        return std::nullopt;
    }
    // Every corner, including the button radii, goes through nonNegative here.
    return ui::RectangleCornerRadii(nonNegative(radii.topLeading), nonNegative(radii.bottomLeading),
                                    nonNegative(radii.bottomTrailing), nonNegative(radii.topTrailing));
}

ui::View TrellisCroppedSectionItemModifier::body(ui::Context& cx, ui::View content) const {
    const ui::RectangleCornerRadii section = cx.environment(Key_trellisCornerRadii);
    const ui::RectangleCornerRadii button = cx.environment(Key_trellisButtonCornerRadii);

    // The mask is drawn opaque, so only its outline decides what shows.
    const std::optional<ui::RectangleCornerRadii> radii =
        maskRadii(section, button, innerPadding, isFirstChild, isLastChild);
    const ui::View mask =
        radii ? ui::UnevenRoundedRectangle(*radii, ui::CornerStyle::continuous).fill(ui::Color::black())
              : ui::Rectangle().fill(ui::Color::black());
    // Padding comes after the mask, so the added leading and trailing margin lies outside the
    // cropped shape.
    return content.mask(mask).padding(ui::EdgeSet::horizontal(), innerPadding);
}
