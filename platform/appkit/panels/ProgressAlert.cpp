/*
 * Shows a progress alert as a sheet on SystemAlert's presenter and ties the sheet's lifetime to
 * the returned ProgressAlert. The presentation binding and the callback for a closed host window
 * both lead to cancel, which closes the sheet and then runs the cancel action once. close and the
 * destructor dismiss the sheet without running that action.
 */
#include "platform/appkit/panels/ProgressAlert.h"

#include "platform/appkit/panels/SystemAlert.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/HostedSheet.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/controls/ProgressView.h"
#include "platform/views/presentation/Alert.h"

namespace appkit {

std::shared_ptr<ProgressAlert> ProgressAlert::show(const std::string& title, std::function<void()> onCancel) {
    HostingView* host = SystemAlert::presenter();
    // With no presenter, or when the sheet is refused, the result is null and onCancel never runs.
    if (!host)
        return nullptr;
    std::shared_ptr<ProgressAlert> alert(new ProgressAlert());
    alert->onCancel_ = std::move(onCancel);
    // The callbacks hold only weak references, so the sheet does not keep the alert alive.
    std::weak_ptr<ProgressAlert> weak = alert;
    // The alert's button writes false here when pressed: that is the user cancelling.
    ui::Binding<bool> isPresented([weak] { return weak.lock() && weak.lock()->isShown(); },
                                  [weak](bool shown) {
                                      if (auto self = weak.lock(); self && !shown)
                                          self->cancel();
                                  });
    ui::SheetRequest request{
        ui::AlertView(ui::LocalizedStringKey(title), isPresented, {ui::AlertButton::cancel("Cancel")},
                      ui::ProgressView()),
        ui::EnvironmentValues(),
        // Its window closed under it: the work is no longer wanted either.
        [weak] {
            if (auto self = weak.lock())
                self->cancel();
        },
    };
    alert->sheet_ = host->presentSheet(std::move(request));
    if (!alert->sheet_)
        return nullptr;
    return alert;
}

ProgressAlert::~ProgressAlert() {
    close();
}

void ProgressAlert::close() {
    // sheet_ is emptied before dismissing. If the dismissal writes false through the binding,
    // cancel then finds no sheet and the cancel action does not run.
    if (auto sheet = std::move(sheet_))
        sheet->dismiss();
}

void ProgressAlert::cancel() {
    if (!sheet_)
        return;
    // The cancel action may let go of the last reference to this alert.
    const auto keep = shared_from_this();
    // Closing first makes any later cancel triggered by this dismissal return early.
    close();
    if (auto onCancel = std::move(onCancel_))
        onCancel();
}

void ProgressAlert::bringToFront() {
    // This does nothing unless the sheet is a HostedSheet whose window has a sheet parent.
    auto* hosted = dynamic_cast<HostedSheet*>(sheet_.get());
    if (!hosted)
        return;
    Window& sheetWindow = hosted->window();
    if (Window* parent = sheetWindow.sheetParent()) {
        parent->makeKeyAndOrderFront();
        sheetWindow.makeKeyWindow();
    }
}

} // namespace appkit
