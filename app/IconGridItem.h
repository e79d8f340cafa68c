#pragma once

#include "app/IconItem.h"
#include "platform/views/core/Component.h"

#include <functional>

namespace app {

// One cell of the icon grid: the icon's image (a faint tile while it decodes in the background,
// a question mark where the file does not load as an image) over its name, with a delete button
// and a faint background while hovered.
class IconGridItem final : public ui::Component<IconGridItem> {
  public:
    IconGridItem(IconItem icon, bool isHovered, std::function<void()> onDelete)
        : icon_(std::move(icon)), isHovered_(isHovered), onDelete_(std::move(onDelete)) {}

    ui::View body(ui::Context& cx) const;
    // A cell is rebuilt only when its icon or its hover flag changed. The delete action is left
    // out: it always acts on the icon the cell was made for.
    bool operator==(const IconGridItem& other) const {
        return isHovered_ == other.isHovered_ && icon_ == other.icon_;
    }

  private:
    IconItem icon_;
    bool isHovered_;
    std::function<void()> onDelete_;
};

} // namespace app
