/*
 * Supplies the parts of the grid picker that do not depend on the element type. `Settings::read`
 * gathers the environment once per body. `cellRadii` gives the grid's corner cells the outer
 * radii. `cellLabel` and `cellButton` build each cell, `grid` stacks the rows, and `styled`
 * applies the button style and the tint around the whole grid.
 */
#include "trellis/controls/TrellisPicker.h"

#include "platform/views/controls/Button.h"
#include "platform/views/core/Context.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisButtonStyle.h"
#include "trellis/foundation/AppearsActive.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/ViewExtensions.h"

using PS = TrellisPickerParts::Settings;

PS PS::read(ui::Context& cx) {
    Settings s;
    // This value comes from `trellisAppearsActive` rather than a single key; `styled` uses it to
    // choose between the tint and the disabled-control colour.
    s.appearsActive = trellisAppearsActive(cx);
    s.tintColor = cx.environment(Key_trellisTintColor);
    s.animation = cx.environment(Key_trellisAnimation);
    s.cornerRadii = cx.environment(Key_trellisCornerRadii);
    s.buttonCornerRadii = cx.environment(Key_trellisButtonCornerRadii);
    s.topCorner = cx.environment(Key_trellisPickerRoundedTopCornerBehavior);
    s.bottomCorner = cx.environment(Key_trellisPickerRoundedBottomCornerBehavior);
    return s;
}

ui::RectangleCornerRadii TrellisPickerParts::cellRadii(int row, int column, int rows, int columns,
                                                       ui::CGFloat innerPadding, const Settings& settings) {
    // Only the first and last rows can take the outer radii, and only when their behaviour is
    // `always`. A one-row grid is both first and last, so all four outer corners can change.
    const bool top = row == 0 && settings.topCorner == TrellisPickerRoundedCornerBehavior::always;
    const bool bottom =
        row == rows - 1 && settings.bottomCorner == TrellisPickerRoundedCornerBehavior::always;
    // With one column, every cell is both leading and trailing. For example, with 2 rows, 3
    // columns, outer radii of 10 and a padding of 4, cell (0,0) gets a top-leading radius of 6 and
    // cell (1,2) a bottom-trailing radius of 6. All other corners keep the button radii.
    const bool leading = column == 0, trailing = column == columns - 1;
    const ui::RectangleCornerRadii& k = settings.cornerRadii;
    const ui::RectangleCornerRadii& b = settings.buttonCornerRadii;
    // The outer radius less the padding is not clamped: a padding above the radius is the
    // caller's to avoid.
    ui::RectangleCornerRadii r = b;
    if (top && leading)
        r.topLeading = k.topLeading - innerPadding;
    if (top && trailing)
        r.topTrailing = k.topTrailing - innerPadding;
    if (bottom && leading)
        r.bottomLeading = k.bottomLeading - innerPadding;
    if (bottom && trailing)
        r.bottomTrailing = k.bottomTrailing - innerPadding;
    return r;
}

ui::View TrellisPickerParts::placeholder(const ui::RectangleCornerRadii& radii) {
    return ui::UnevenRoundedRectangle(radii, ui::CornerStyle::continuous)
        .strokeBorder(ui::AnyShapeStyle::quaternary(), ui::StrokeStyle{.lineWidth = 1});
}

ui::View TrellisPickerParts::cellLabel(ui::View content, const ui::RectangleCornerRadii& radii,
                                       bool isSelected) {
    const ui::UnevenRoundedRectangle shape(radii, ui::CornerStyle::continuous);
    // The fill and the outline are always built, and only their opacity and width change with
    // `isSelected`. A selection change therefore alters values on the same views instead of adding
    // or removing them.
    const ui::View selection =
        shape.fill(ui::AnyShapeStyle::tint())
            .opacity(isSelected ? 0.15 : 0)
            .overlay(shape.strokeBorder(ui::AnyShapeStyle::tint(),
                                        ui::StrokeStyle{.lineWidth = isSelected ? 1.5 : 0}));
    // The content's frame stretches to whatever space the stack offers, so the cells of a row grow
    // alike.
    return ui::ZStack(
        {selection, content.frame(ui::FrameOptions{.maxWidth = ui::infinity, .maxHeight = ui::infinity})});
}

ui::View TrellisPickerParts::cellButton(ui::View label, std::function<void()> action, bool isDisabled,
                                        const ui::Animation& animation) {
    // The animation is keyed on `isDisabled`, so the fade animates only when the disabled state
    // flips.
    return ui::View(ui::Button(std::move(label), std::move(action)))
        .opacity(isDisabled ? 0.5 : 1.0)
        .animation(animation, isDisabled);
}

ui::View TrellisPickerParts::grid(std::vector<std::vector<ui::View>> cells) {
    // A single row gets a minimum height of 34, while a multi-row grid gets 150; both use 2-point
    // gaps.
    if (cells.size() == 1)
        return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 2},
                          std::move(cells.front()))
            .frame(ui::FrameOptions{.minHeight = 34});
    ui::ViewList rows;
    for (auto& row : cells)
        rows.push_back(
            ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 2}, std::move(row)));
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 2}, std::move(rows))
        .frame(ui::FrameOptions{.minHeight = 150});
}

ui::View TrellisPickerParts::styled(ui::View grid, const Settings& settings) {
    // The tint is set around the whole grid, so every cell's tinted fill and outline in
    // `cellLabel` pick up the same colour.
    return grid.buttonStyle(TrellisButtonStyle())
        .modifier(trellisTintColor(settings.appearsActive ? settings.tintColor : disabledControlText()));
}
