/*
 * Logs each alert's text, then finds a hosting view to present on and shows a one-button alert
 * sheet there. A static list keeps every presented sheet alive until it closes. The OK button's
 * binding setter and the sheet's dismissal callback both find the sheet through a shared weak
 * slot, which is filled only after presentation succeeds. The sheet is then taken out of the list.
 */
#include "platform/appkit/panels/SystemAlert.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/foundation/Log.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/presentation/Alert.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace appkit {

namespace {

// Alerts on screen. Each keeps its sheet until its button (or the window) closes it.
std::vector<std::shared_ptr<ui::PresentedSheet>>& shownAlerts() {
    static std::vector<std::shared_ptr<ui::PresentedSheet>> alerts;
    return alerts;
}

// Matches by pointer identity, so a sheet that is no longer in the list leaves the list unchanged.
void forget(const ui::PresentedSheet* sheet) {
    std::erase_if(shownAlerts(), [sheet](const auto& shown) { return shown.get() == sheet; });
}

HostingView* hostingViewOf(Window* window) {
    return window ? dynamic_cast<HostingView*>(window->contentView().get()) : nullptr;
}

} // namespace

HostingView* SystemAlert::presenter() {
    Application& application = Application::shared();
    // Key and main windows count only when visible; the fallback over ordered windows takes the
    // first hosting view whatever its visibility.
    for (Window* window : {application.keyWindow(), application.mainWindow()})
        if (window && window->isVisible())
            if (HostingView* view = hostingViewOf(window))
                return view;
    for (const auto& window : application.orderedWindows())
        if (HostingView* view = hostingViewOf(window.get()))
            return view;
    return nullptr;
}

bool SystemAlert::show(const std::string& title, const std::string& message) {
    foundation::NSLog("Alert: " + title + " " + message);
    HostingView* host = presenter();
    if (!host)
        return false;
    // The sheet is known only once presented; the button's binding reaches it through this slot.
    auto slot = std::make_shared<std::weak_ptr<ui::PresentedSheet>>();
    // Read by the binding's getter; it starts true so that the alert shows as soon as it is
    // presented.
    auto shown = std::make_shared<bool>(true);
    ui::Binding<bool> isPresented([shown] { return *shown; },
                                  [shown, slot](bool value) {
                                      *shown = value;
                                      // Setting true only records the flag; only a change to false
                                      // dismisses the sheet.
                                      if (value)
                                          return;
                                      // The slot is empty until presentSheet returns, so a false
                                      // before then changes only the flag.
                                      if (auto sheet = slot->lock()) {
                                          sheet->dismiss();
                                          forget(sheet.get());
                                      }
                                  });
    ui::SheetRequest request{
        ui::AlertView(ui::LocalizedStringKey(title), isPresented, {ui::AlertButton{"OK", std::nullopt, {}}},
                      ui::Text::verbatim(message)),
        ui::EnvironmentValues(),
        [slot] {
            if (auto sheet = slot->lock())
                forget(sheet.get());
        },
    };
    auto sheet = host->presentSheet(std::move(request));
    // If presentation fails, nothing is stored and no callback can find a sheet.
    if (!sheet)
        return false;
    *slot = sheet;
    // The list holds the only strong reference kept here; the slot is weak, so the closures do not
    // keep the sheet alive.
    shownAlerts().push_back(std::move(sheet));
    return true;
}

} // namespace appkit
