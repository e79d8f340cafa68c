#pragma once

#include "app/SettingsTab.h"
#include "platform/views/core/Component.h"

namespace app {

// The settings window's content: a sidebar of the tabs beside a pane that shows the selected
// tab's page under a header, and the first-run walkthrough as a sheet until it was finished.
class ContentView final : public ui::Component<ContentView> {
  public:
    // The window opens on the General tab; another first tab is for screenshots of the others.
    explicit ContentView(SettingsTab initialTab = SettingsTab::general()) : initialTab_(initialTab) {}

    ui::View body(ui::Context& cx) const;
    bool operator==(const ContentView&) const = default;

    // The smallest size of the content, which the window keeps to.
    static constexpr ui::CGFloat minWidth = 600, minHeight = 450;
    static constexpr ui::CGFloat sidebarWidth = 200, paneWidth = 400;

  private:
    SettingsTab initialTab_;
};

// The page of a tab, built afresh (with fresh state) whenever the tab is chosen.
ui::View settingsPage(SettingsTab tab);
// The pane header of a tab: its badge and title.
ui::View paneHeader(SettingsTab tab);

} // namespace app
