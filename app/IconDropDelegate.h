#pragma once

#include "app/IconItem.h"
#include "platform/views/core/Binding.h"
#include "platform/views/input/Drop.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace app {

// Moves the elements at `offsets` so that they stand, in their order, before the element that
// was at `destination` (the end when it is the count): the platform's move-with-offsets rule.
// Offsets past the end are ignored.
void moveIcons(std::vector<IconItem>& icons, std::vector<std::size_t> offsets, std::size_t destination);

// The drop handler of one grid cell: while an icon of the grid is dragged over the cell, the
// dragged icon moves to the cell's place at once (the grid reorders live); dropping only ends
// the drag.
class IconDropDelegate final : public ui::DropDelegate {
  public:
    using Reorder = std::function<void(std::vector<std::size_t> sources, std::size_t destination)>;

    IconDropDelegate(IconItem item, ui::Binding<std::vector<IconItem>> items,
                     ui::Binding<std::optional<IconItem>> draggingItem, Reorder onReorder)
        : item_(std::move(item)), items_(std::move(items)), draggingItem_(std::move(draggingItem)),
          onReorder_(std::move(onReorder)) {}

    void dropEntered(const ui::DropInfo& info) override;
    std::optional<ui::DropProposal> dropUpdated(const ui::DropInfo& info) override;
    bool performDrop(const ui::DropInfo& info) override;

  private:
    IconItem item_;
    ui::Binding<std::vector<IconItem>> items_;
    ui::Binding<std::optional<IconItem>> draggingItem_;
    Reorder onReorder_;
};

} // namespace app
