#pragma once

#include "platform/views/core/Component.h"

namespace app {

// The page of the General tab: Full Disk Access, launch at login, the extension's state, how to
// turn the extension on and how to use it. Its three flags start false and are read from the
// system each time the page appears.
class GeneralSettingsView final : public ui::Component<GeneralSettingsView> {
  public:
    ui::View body(ui::Context& cx) const;
    bool operator==(const GeneralSettingsView&) const = default;
};

} // namespace app
