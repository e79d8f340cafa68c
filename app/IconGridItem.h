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

  private:
    IconItem icon_;
    bool isHovered_;
    std::function<void()> onDelete_;
};

} // namespace app
