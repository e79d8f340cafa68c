#pragma once
// The kit's grid picker: one value out of a fixed list of elements, laid out as a grid of
// equally sized buttons (`columns` per row, row after row) or, without a column count, as one
// row. Every cell is a platform button drawn with `TrellisButtonStyle`; the cell whose element
// equals the bound selection shows a 15 % tint fill and a 1.5-point tint outline. Positions past
// the last element of a short last row are outlined placeholders.
//
//     TrellisPicker<Size>({small, medium, large}, size, [](const Size& s) { return ui::Text(s.name); })
//     TrellisPicker<Swatch>(swatches, chosen, /*columns=*/4, /*innerPadding=*/4, swatchLabel)
//
// The outer corners of the grid (top-leading of the first row's first cell, and so on) take
// `trellisCornerRadii` less `innerPadding` when `trellisPickerRoundedTopCornerBehavior` (or
// ...Bottom...) is `always`; every other corner takes `trellisButtonCornerRadii`. Elements that
// are `TrellisSelectionData` and not selectable are drawn at half opacity and cannot be chosen.
// While the window is not active the tint is the disabled-control colour. An empty element list
// (or a column count below 1) draws nothing.
#include "platform/views/animation/Animation.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Path.h"
#include "trellis/foundation/Chunked.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisPickerRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisSelectionData.h"

#include <functional>
#include <optional>
#include <vector>

/// The parts of the picker that do not depend on the element type.
struct TrellisPickerParts {
    /// The environment the picker reads.
    struct Settings {
        bool appearsActive = true;
        ui::Color tintColor;
        ui::Animation animation = ui::Animation::defaultAnimation();
        ui::RectangleCornerRadii cornerRadii;
        ui::RectangleCornerRadii buttonCornerRadii;
        TrellisPickerRoundedCornerBehavior topCorner = TrellisPickerRoundedCornerBehavior::never;
        TrellisPickerRoundedCornerBehavior bottomCorner = TrellisPickerRoundedCornerBehavior::never;
        static Settings read(ui::Context& cx);
    };

    /// The corner radii of the cell at (row, column) of a grid of `rows` by `columns`.
    static ui::RectangleCornerRadii cellRadii(int row, int column, int rows, int columns,
                                              ui::CGFloat innerPadding, const Settings& settings);
    /// An outlined cell without an element.
    static ui::View placeholder(const ui::RectangleCornerRadii& radii);
    /// The label of a cell: the selection's fill and outline behind the element's content.
    static ui::View cellLabel(ui::View content, const ui::RectangleCornerRadii& radii, bool isSelected);
    /// A cell's button, faded when disabled.
    static ui::View cellButton(ui::View label, std::function<void()> action, bool isDisabled,
                               const ui::Animation& animation);
    /// Rows of cells in the grid's stacks and frames.
    static ui::View grid(std::vector<std::vector<ui::View>> cells);
    /// The button style and the tint around the grid.
    static ui::View styled(ui::View grid, const Settings& settings);
};

template <class V> class TrellisPicker final : public ui::Component<TrellisPicker<V>> {
  public:
    using ContentBuilder = std::function<ui::View(const V&)>;

    TrellisPicker(std::vector<V> elements, ui::Binding<V> selection, int columns, ui::CGFloat innerPadding,
                  ContentBuilder content)
        : innerPadding_(innerPadding), elements2D_(chunked(elements, columns)),
          rows_(static_cast<int>(elements2D_.size())), columns_(columns), selectedItem_(std::move(selection)),
          initialSelection_(selectedItem_.get()), content_(std::move(content)) {}
    /// All the elements in one row.
    TrellisPicker(std::vector<V> elements, ui::Binding<V> selection, ui::CGFloat innerPadding,
                  ContentBuilder content)
        : TrellisPicker(elements, std::move(selection), static_cast<int>(elements.size()), innerPadding,
                        std::move(content)) {}

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    const std::vector<std::vector<V>>& elements2D() const { return elements2D_; }

    ui::View body(ui::Context& cx) const {
        const TrellisPickerParts::Settings settings = TrellisPickerParts::Settings::read(cx);
        auto internalSelection = cx.state<V>("internalSelection", initialSelection_);
        if (rows_ < 1 || columns_ < 1)
            return ui::EmptyView();

        std::vector<std::vector<ui::View>> cells(static_cast<std::size_t>(rows_));
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                cells[static_cast<std::size_t>(r)].push_back(cell(r, c, settings, internalSelection));

        auto selectedItem = selectedItem_;
        const ui::Animation animation = settings.animation;
        const ui::View cellsGrid = TrellisPickerParts::grid(std::move(cells));
        const ui::View grid =
            cellsGrid
                .template onChange<V>(internalSelection.get(),
                                      [selectedItem](const V&, const V& now) { selectedItem.set(now); })
                .template onChange<V>(selectedItem.get(),
                                      [internalSelection, animation](const V&, const V& now) {
                                          ui::withAnimation(animation, [&] { internalSelection.set(now); });
                                      });
        return TrellisPickerParts::styled(grid, settings);
    }

  private:
    ui::View cell(int r, int c, const TrellisPickerParts::Settings& settings,
                  const ui::State<V>& internalSelection) const {
        const ui::RectangleCornerRadii radii =
            TrellisPickerParts::cellRadii(r, c, rows_, columns_, innerPadding_, settings);
        const auto& row = elements2D_[static_cast<std::size_t>(r)];
        if (c >= static_cast<int>(row.size()))
            return TrellisPickerParts::placeholder(radii);
        const V& e = row[static_cast<std::size_t>(c)];
        const bool disabled = !trellisIsSelectable(e);
        const bool selected = internalSelection.get() == e;
        const ui::Animation animation = settings.animation;
        auto choose = [disabled, animation, internalSelection, e] {
            if (disabled)
                return;
            ui::withAnimation(animation, [&] { internalSelection.set(e); });
        };
        return TrellisPickerParts::cellButton(TrellisPickerParts::cellLabel(content_(e), radii, selected),
                                              choose, disabled, animation);
    }

    ui::CGFloat innerPadding_;
    std::vector<std::vector<V>> elements2D_;
    int rows_;
    int columns_;
    ui::Binding<V> selectedItem_;
    V initialSelection_;
    ContentBuilder content_;
};
