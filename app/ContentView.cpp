#include "app/ContentView.h"

#include "app/GeneralSettingsView.h"
#include "app/IconsSettingsView.h"
#include "app/MoreSettingsView.h"
#include "app/OnboardingView.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"
#include "trellis/containers/TrellisDividedStack.h"
#include "trellis/containers/TrellisPane.h"
#include "trellis/containers/TrellisSidebar.h"
#include "trellis/containers/TrellisSidebarSection.h"
#include "trellis/foundation/TrellisPaneLayout.h"
#include "trellis/foundation/ViewExtensions.h"

namespace app {

ui::View settingsPage(SettingsTab tab) {
    switch (tab.value()) {
    case SettingsTab::Case::general:
        return GeneralSettingsView();
    case SettingsTab::Case::icons:
        return IconsSettingsView();
    case SettingsTab::Case::more:
        return MoreSettingsView();
    }
    return GeneralSettingsView();
}

ui::View paneHeader(SettingsTab tab) {
    return ui::HStack(
        {.alignment = ui::VerticalAlignment::center, .spacing = 10},
        {
            ui::Image::system(tab.symbolName())
                .font(ui::Font::system(11, ui::FontWeight::semibold))
                .foregroundStyle(ui::Color::white())
                .frame(22, 22)
                .background(ui::RoundedRectangle(5, ui::CornerStyle::continuous).fill(tab.badgeColor()))
                .accessibilityIdentifier("pane-badge"),
            ui::Text::verbatim(tab.rawValue())
                .font(ui::Font::title2().weight(ui::FontWeight::semibold))
                .accessibilityIdentifier("pane-title"),
            ui::Spacer(),
        });
}

ui::View ContentView::body(ui::Context& cx) const {
    auto currentTab = cx.state<SettingsTab>("currentTab", initialTab_);
    auto showOnboarding = cx.state<bool>("showOnboarding", false);
    const SettingsTab tab = currentTab.get();

    return ui::View(
               TrellisDividedStack(
                   TrellisDividedStackOrientation::horizontal,
                   [currentTab, tab] {
                       return ui::Group({
                           ui::View(TrellisSidebar([currentTab] {
                               return ui::Group({
                                   ui::Spacer().frame(std::nullopt, 28),
                                   ui::View(TrellisSidebarSection<SettingsTab>(currentTab.binding(),
                                                                               SettingsTab::allCases())),
                               });
                           })).frame(sidebarWidth, std::nullopt),
                           ui::View(TrellisPane([tab] { return settingsPage(tab); },
                                                [tab] { return paneHeader(tab); }))
                               // 400 points wide at its ideal size; a wider window
                               // (it opens at 650) widens the pane, not a gap. It has
                               // no minimum of its own: at the window's narrowest, 600,
                               // it takes what the sidebar and the divider leave (399),
                               // so the row never reaches past the window's edge.
                               .frame(ui::FrameOptions{.idealWidth = paneWidth, .maxWidth = ui::infinity})
                               .modifier(trellisPaneLayout(TrellisPaneLayout::stacked(15))),
                       });
                   }))
        .ignoresSafeArea()
        .frame(ui::FrameOptions{.minWidth = minWidth, .minHeight = minHeight})
        // The minimum is the window's own, so it is measured over the whole window: laid out
        // inside the title bar's safe area, a window at its minimum height would push the bottom
        // of the page past its edge by the title bar's height.
        .ignoresSafeArea()
        .onAppear([showOnboarding] {
            if (isOnboardingCompleted())
                return;
            // The window's first layout runs before it is placed and shown; the sheet waits for
            // that turn of the main queue, so it attaches to the window where it appears.
            dispatch::DispatchQueue::main().async([showOnboarding] { showOnboarding.set(true); });
        })
        .sheet(showOnboarding.binding(), OnboardingView(showOnboarding.binding()));
}

} // namespace app
