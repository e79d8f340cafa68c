#pragma once
// The window side of a declarative sheet: a borderless window hosting the sheet's content in
// its own hosting view, sized from that content and attached to the presenting view's window
// with `Window::beginSheet` (centred on the parent, just under its title bar). Its content sees
// the presenter's environment and a `dismiss` action that closes it.
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/presentation/Sheet.h"

#include <memory>

namespace appkit {

class HostedSheet final : public ui::PresentedSheet, public std::enable_shared_from_this<HostedSheet> {
  public:
    /// Attaches a new sheet to `presenter`'s window; null when the presenter has no window.
    static std::shared_ptr<HostedSheet> present(HostingView& presenter, ui::SheetRequest request);
    ~HostedSheet() override;

    void update(const ui::View& content, const ui::EnvironmentValues& environment) override;
    void dismiss() override;

    Window& window() const { return *window_; }
    HostingView& hostingView() const { return *hostingView_; }
    bool isClosed() const { return closed_; }

  private:
    HostedSheet() = default;
    ui::EnvironmentValues sheetEnvironment(const ui::EnvironmentValues& presenter) const;
    void closeFromSheet();
    void sheetEnded();

    std::shared_ptr<Window> window_;
    std::shared_ptr<HostingView> hostingView_;
    std::function<void()> onDismissedByHost_;
    ui::DismissAction dismissAction_;
    bool closed_ = false;
};

} // namespace appkit
