#pragma once

#include "app/IconItem.h"
#include "platform/foundation/URL.h"
#include "platform/views/core/ObservableObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The icon library: the ".icns" files in the "Icons" folder of the App Group container that
// the application shares with its Finder extension, and their order, saved in the group's
// defaults suite. Lives on the main thread. Failures are printed as one line each and never
// thrown. Views that watch it are told before every change of `icons`.
class IconManager : public ui::ObservableObject {
  public:
    static constexpr const char* appGroupIdentifier = "group.pelmo.folder";

    // Starts empty, then loads the library (which may create the folder and fill it with the
    // shipped icons).
    IconManager();

    const std::vector<IconItem>& icons() const { return *icons_; }
    // The same list, shared: it never changes; a change of `icons` replaces it. A view that
    // hands it on (to a ForEach) copies nothing, and a rebuild that hands on the same list keeps
    // every cell's identity without comparing them.
    const std::shared_ptr<const std::vector<IconItem>>& sharedIcons() const { return icons_; }
    // Replaces the list as a whole, as the Icons screen does after a drag; announced like a load.
    void setIcons(std::vector<IconItem> icons);

    // The user-defaults key of the saved order.
    const std::string iconOrderKey = "tarnu_icon_order";

    // The Icons folder, evaluated anew at every access. Creates the folder and copies the
    // shipped icons into it whenever it is missing; absent without a container.
    std::optional<foundation::URL> iconsDirectory() const;
    // Replaces `icons` by the folder's icons, in saved order or else by name.
    void loadIcons();
    // Writes the display names of `icons`, in list order, as the saved order.
    void saveOrder() const;
    // Copies `source` into the folder under a free name ("Blue 2.icns", "Blue 3.icns", …),
    // then reloads. Only a regular file (or a link to one) no larger than the icon reader takes
    // is copied; anything else is refused at once with the error line, never waited on.
    void addIcon(const foundation::URL& source);
    // Removes the icon's file, then reloads; a file already gone counts as removed (the error
    // line is printed, and the list reloaded). The saved order keeps its name.
    void deleteIcon(const IconItem& icon);
    // Copies the shipped icons (the resource ".icns" files whose name does not contain
    // "appicon") that are not yet in `destination`. Entries named so that are no regular files
    // are left out, each with a line in the log.
    void copyShippedIcons(const foundation::URL& destination) const;

  private:
    std::shared_ptr<const std::vector<IconItem>> icons_ = std::make_shared<const std::vector<IconItem>>();
};

} // namespace app
