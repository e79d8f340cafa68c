#pragma once

#include "app/IconManager.h"
#include "platform/views/core/Component.h"

#include <memory>

namespace app {

// The page of the Icons tab: the icon library as a grid of cells, with adding through an open
// panel (or by dropping ".icns" files on the page), deleting after a confirmation and
// reordering by dragging one cell over another. It shows the library it is given, or else owns
// an IconManager of its own, made (and the library loaded) when the page is first built.
class IconsSettingsView final : public ui::Component<IconsSettingsView> {
  public:
    explicit IconsSettingsView(std::shared_ptr<IconManager> library = nullptr) : library_(std::move(library)) {}

    ui::View body(ui::Context& cx) const;
    bool operator==(const IconsSettingsView&) const = default;

  private:
    std::shared_ptr<IconManager> library_;
};

// Asks for ".icns" files with an open panel over the window in front and, once the user
// answers, adds each chosen file to `manager`, in the panel's order; a cancelled panel adds
// nothing. Returns at once: the window goes on drawing while the panel is open.
void addIconsFromOpenPanel(std::shared_ptr<IconManager> manager);

} // namespace app
