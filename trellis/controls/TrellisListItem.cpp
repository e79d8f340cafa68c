/*
 * Builds a list row's frame and background from a plain `Background` value, with no state of its
 * own. `row` lays the caller's content over a clear area and puts `background` behind it.
 * `background` stacks a bottom divider under the highlight, and the highlight layers an outline
 * over a tinted fill clipped to rounded corners. `fillRadii`, `outlineRadii` and `outlineForm`
 * turn a row's `Position` into corner radii and into how much of the outline to draw. The
 * anonymous helpers turn those results into shapes.
 */
#include "trellis/controls/TrellisListItem.h"

#include "platform/views/core/Group.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

namespace {

using Look = TrellisListItemLook;
using ui::RectangleCornerRadii;

// Returns a copy of `r` with only the two top corners replaced and the bottom corners untouched,
// so calls can be chained with `withBottom`.
RectangleCornerRadii withTop(RectangleCornerRadii r, ui::CGFloat leading, ui::CGFloat trailing) {
    r.topLeading = leading;
    r.topTrailing = trailing;
    return r;
}
RectangleCornerRadii withBottom(RectangleCornerRadii r, ui::CGFloat leading, ui::CGFloat trailing) {
    r.bottomLeading = leading;
    r.bottomTrailing = trailing;
    return r;
}

ui::View outlineShape(const RectangleCornerRadii& radii, ui::CGFloat lineWidth) {
    return ui::UnevenRoundedRectangle(radii, ui::CornerStyle::continuous)
        .strokeBorder(ui::AnyShapeStyle::tint(), ui::StrokeStyle{.lineWidth = lineWidth});
}

/// The two vertical edges of the outline only.
ui::View sideRails(ui::CGFloat lineWidth) {
    // The spacer takes all free width and pushes the two line-wide rectangles to the leading and
    // trailing edges. Their height is left open, so they fill whatever height the stack gives
    // them.
    return ui::HStack({ui::Rectangle().frame(lineWidth, std::nullopt), ui::Spacer(),
                       ui::Rectangle().frame(lineWidth, std::nullopt)})
        .foregroundStyle(ui::AnyShapeStyle::tint());
}

/// Keeps the outline everywhere but on the edge it is open at, where only a strip of the line
/// width at each side stays (the side edges carry on into the next row).
ui::View openEdgeMask(ui::CGFloat lineWidth, bool openAtBottom) {
    // In a mask, black keeps what it covers and clear drops it. So `keepAll` passes the whole
    // outline, and `keepSides` passes only the two strips at the side edges.
    const ui::View keepAll = ui::Color::black();
    const ui::View keepSides = ui::HStack(
        {.spacing = 0}, {ui::View(ui::Color::black()).frame(lineWidth, std::nullopt), ui::Color::clear(),
                         ui::View(ui::Color::black()).frame(lineWidth, std::nullopt)});
    // Open at the bottom puts the side-only half below, which cuts away the outline's bottom edge
    // but keeps its sides running down. Open at the top swaps the halves.
    return openAtBottom ? ui::VStack({.spacing = 0}, {keepAll, keepSides})
                        : ui::VStack({.spacing = 0}, {keepSides, keepAll});
}

/// The first (or last) row of a run of selected rows: its outline with the corners of that end,
/// square at the other, open there, over the upper (or lower) half of the row; the side rails
/// carry the edges through the other half. The halves meet without a gap, so the side edges
/// of a run are unbroken.
ui::View runEnd(const RectangleCornerRadii& outline, ui::CGFloat lineWidth, bool isTop) {
    // The end that continues into the neighbouring row gets square corners, so its side lines meet
    // the rails straight. For example, a top row with radii of 6 on every corner keeps 6 on top
    // and gets 0 at the bottom.
    const RectangleCornerRadii radii = isTop ? withBottom(outline, 0, 0) : withTop(outline, 0, 0);
    const ui::View end =
        outlineShape(radii, lineWidth).mask(openEdgeMask(lineWidth, isTop)).compositingGroup();
    // For the top row the rounded end fills the upper half and the rails the lower half; for the
    // bottom row the order flips.
    return isTop ? ui::VStack({.spacing = 0}, {end, sideRails(lineWidth)})
                 : ui::VStack({.spacing = 0}, {sideRails(lineWidth), end});
}

ui::View outline(const Look::Background& look) {
    const RectangleCornerRadii radii = Look::outlineRadii(look.position, look.roundedTop, look.roundedBottom,
                                                          look.cornerRadii, look.itemCornerRadii);
    switch (Look::outlineForm(look.position)) {
    case Look::OutlineForm::full:
        return outlineShape(radii, look.lineWidth);
    case Look::OutlineForm::runTop:
        return runEnd(radii, look.lineWidth, true);
    case Look::OutlineForm::runBottom:
        return runEnd(radii, look.lineWidth, false);
    case Look::OutlineForm::sideRails:
        return sideRails(look.lineWidth);
    case Look::OutlineForm::none:
        return ui::EmptyView();
    }
    // Reached only for a value outside the five forms the switch handles; it draws nothing.
    return ui::EmptyView();
}

ui::View fill(const Look::Background& look) {
    const RectangleCornerRadii radii = Look::fillRadii(look.position, look.roundedTop, look.roundedBottom,
                                                       look.cornerRadii, look.itemCornerRadii);
    ui::View hover = ui::EmptyView();
    // The hover shade fades as the selection tint grows. Its opacity is (0.15 − tintOpacity) /
    // 0.15: 1 at a tint of 0 and 0 at the full 0.15. A selected row therefore shows no hover
    // shade, and the two cross-fade while `tintOpacity` animates.
    if (look.highlightOnHover && look.isHovering)
        hover = ui::Rectangle()
                    .fill(ui::AnyShapeStyle::quaternary().opacity(0.7))
                    .opacity((Look::maxTintOpacity - look.tintOpacity) / Look::maxTintOpacity);
    // Both layers are clipped to the fill radii, so the square corners inside a run let
    // neighbouring fills join edge to edge.
    return ui::ZStack({ui::Rectangle().fill(ui::AnyShapeStyle::tint()).opacity(look.tintOpacity), hover})
        .clipShape(ui::UnevenRoundedRectangle(radii, ui::CornerStyle::continuous));
}

} // namespace

// Starts from the item radii. It squares the top corners of a selected row that does not start a
// run and the bottom corners of one that does not end it. The container's outer radii are applied
// last, so they win at the list's first and last rows even inside a run. For example, the middle
// row of a three-row run has all four corners square.
RectangleCornerRadii TrellisListItemLook::fillRadii(const Position& p, bool roundedTop, bool roundedBottom,
                                                    const RectangleCornerRadii& cornerRadii,
                                                    const RectangleCornerRadii& itemCornerRadii) {
    RectangleCornerRadii r = itemCornerRadii;
    if (p.isSelected && !p.startsSelectionRun)
        r = withTop(r, 0, 0);
    if (p.isSelected && !p.endsSelectionRun)
        r = withBottom(r, 0, 0);
    if (p.isFirst && roundedTop)
        r = withTop(r, cornerRadii.topLeading, cornerRadii.topTrailing);
    if (p.isLast && roundedBottom)
        r = withBottom(r, cornerRadii.bottomLeading, cornerRadii.bottomTrailing);
    return r;
}

// Unlike `fillRadii`, this does not square corners inside a run; `runEnd` squares the continuing
// end itself. The outer radii are one point smaller than the container's, so a container radius of
// 10 gives an outline radius of 9.
RectangleCornerRadii TrellisListItemLook::outlineRadii(const Position& p, bool roundedTop, bool roundedBottom,
                                                       const RectangleCornerRadii& cornerRadii,
                                                       const RectangleCornerRadii& itemCornerRadii) {
    RectangleCornerRadii r = itemCornerRadii;
    if (p.isFirst && roundedTop)
        r = withTop(r, cornerRadii.topLeading - 1, cornerRadii.topTrailing - 1);
    if (p.isLast && roundedBottom)
        r = withBottom(r, cornerRadii.bottomLeading - 1, cornerRadii.bottomTrailing - 1);
    return r;
}

// A row flagged as both the start and the end of a run is a one-row run and gets the whole
// outline. For three adjacent selected rows, the results are `runTop`, `sideRails`, `runBottom`.
// Only rows with neither flag fall back to `isSelected`.
TrellisListItemLook::OutlineForm TrellisListItemLook::outlineForm(const Position& p) {
    if (p.startsSelectionRun && p.endsSelectionRun)
        return OutlineForm::full;
    if (p.startsSelectionRun)
        return OutlineForm::runTop;
    if (p.endsSelectionRun)
        return OutlineForm::runBottom;
    return p.isSelected ? OutlineForm::sideRails : OutlineForm::none;
}

ui::View TrellisListItemLook::background(const Background& look) {
    ui::View divider = ui::EmptyView();
    // The spacer pushes the divider to the row's bottom edge. The −1 trailing padding lets it
    // reach one point past the trailing edge.
    if (look.hasDividers && !look.position.isLast)
        divider = ui::VStack({ui::Spacer(), ui::Divider()}).padding(ui::EdgeSet::trailing(), -1);
    ui::View highlight = ui::EmptyView();
    // A disabled row draws no outline or fill, whatever its selection. The highlight is inset one
    // point at the trailing edge and two at the leading edge (horizontal 1 plus leading 1).
    if (look.isEnabled)
        highlight = ui::ZStack({outline(look), fill(look)})
                        .padding(ui::EdgeSet::horizontal(), 1)
                        .padding(ui::EdgeSet::leading(), 1);
    // The divider is listed first, so the highlight is drawn over it.
    return ui::ZStack({divider, highlight});
}

ui::View TrellisListItemLook::row(ui::View content, ui::CGFloat itemHeight, bool isEnabled, bool isHovering,
                                  std::function<void(bool)> onHover, const Background& look) {
    // The row's size comes from the clear view, which holds at least `itemHeight`; the content is
    // overlaid within it. The hover handler and the background attach to that clear area, and the
    // content is told through the environment whether the row is hovered.
    return ui::View(ui::Color::clear())
        .frame(ui::FrameOptions{.minHeight = itemHeight})
        .overlay(
            content.environment(Key_trellisItemBeingHovered, isHovering)
                .foregroundStyle(isEnabled ? ui::AnyShapeStyle::primary() : ui::AnyShapeStyle::secondary()))
        .onHover(std::move(onHover))
        .background(background(look));
}
