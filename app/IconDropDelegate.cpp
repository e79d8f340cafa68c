/*
 * Reorders the grid's icons live during a drag. Entering a cell sends a move request, as source
 * offsets plus a destination, through onReorder_. moveIcons applies a request of that form to a
 * list.
 */
#include "app/IconDropDelegate.h"

#include "platform/views/animation/Animation.h"

#include <algorithm>

namespace app {

// Example: ABCDE with offsets {3,1,1} and destination 4 gives sorted, unique offsets {1,3}. B and
// D move, and before is 2. Kept is ACE, insertAt is 2, and the result is ACBDE.
void moveIcons(std::vector<IconItem>& icons, std::vector<std::size_t> offsets, std::size_t destination) {
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::erase_if(offsets, [&](std::size_t offset) { return offset >= icons.size(); });
    destination = std::min(destination, icons.size());

    std::vector<IconItem> moved;
    std::vector<IconItem> kept;
    std::size_t before = 0; // moved elements that stood before the destination
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (std::binary_search(offsets.begin(), offsets.end(), i)) {
            moved.push_back(icons[i]);
            if (i < destination)
                ++before;
        } else {
            kept.push_back(icons[i]);
        }
    }
    // Kept elements standing before the destination number destination minus before, so insertAt
    // never exceeds kept.size().
    const std::size_t insertAt = destination - before;
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertAt), moved.begin(), moved.end());
    icons = std::move(kept);
}

void IconDropDelegate::dropEntered(const ui::DropInfo&) {
    const std::optional<IconItem> dragged = draggingItem_.get();
    if (!dragged || dragged->id == item_.id)
        return;
    const std::vector<IconItem> items = items_.get();
    auto position = [&](const foundation::UUID& id) {
        return std::find_if(items.begin(), items.end(), [&](const IconItem& icon) { return icon.id == id; });
    };
    const auto from = position(dragged->id), to = position(item_.id);
    if (from == items.end() || to == items.end())
        return;
    const auto fromIndex = static_cast<std::size_t>(from - items.begin());
    const auto toIndex = static_cast<std::size_t>(to - items.begin());
    // Moving down passes one past the target. Dragging index 1 onto 3 sends 4, so the icon lands
    // at index 3, the target's place.
    ui::withAnimation(ui::Animation::easeInOut(0.2),
                      [&] { onReorder_({fromIndex}, toIndex > fromIndex ? toIndex + 1 : toIndex); });
}

std::optional<ui::DropProposal> IconDropDelegate::dropUpdated(const ui::DropInfo&) {
    return ui::DropProposal{ui::DropOperation::move};
}

// Nothing moves here, since dropEntered already reordered. Clearing the dragged item makes later
// dropEntered calls return early.
bool IconDropDelegate::performDrop(const ui::DropInfo&) {
    draggingItem_.set(std::nullopt);
    return true;
}

} // namespace app
