#include "platform/appkit/windows/HostedSheet.h"

#include <cstdio>

namespace appkit {

namespace {

/// A sheet has no title bar, yet takes the keyboard while it is shown.
class SheetWindow final : public Window {
  public:
    SheetWindow() : Window(Rect{}, WindowStyleMask::borderless()) {}
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
};

} // namespace

std::shared_ptr<HostedSheet> HostedSheet::present(HostingView& presenter, ui::SheetRequest request) {
    Window* parent = presenter.window();
    if (!parent) {
        std::fprintf(stderr, "appkit: a sheet needs its presenting view to be in a window\n");
        return nullptr;
    }
    std::shared_ptr<HostedSheet> sheet(new HostedSheet());
    sheet->onDismissedByHost_ = std::move(request.onDismissedByHost);
    std::weak_ptr<HostedSheet> weak = sheet;
    sheet->dismissAction_ = ui::DismissAction([weak] {
        if (auto self = weak.lock())
            self->closeFromSheet();
    });
    sheet->window_ = std::make_shared<SheetWindow>();
    sheet->window_->setReleasedWhenClosed(false);
    sheet->hostingView_ = std::make_shared<HostingView>(std::move(request.content));
    sheet->hostingView_->setEnvironment(sheet->sheetEnvironment(request.environment));
    sheet->hostingView_->setSizingOptions(HostingSizingOptions::minSize() |
                                          HostingSizingOptions::intrinsicContentSize());
    sheet->window_->setContentView(sheet->hostingView_);
    // Lay the content out now, so that the window has its size before it is attached.
    sheet->window_->displayIfNeeded();
    parent->beginSheet(sheet->window_, [weak](ModalResponse) {
        if (auto self = weak.lock())
            self->sheetEnded();
    });
    return sheet;
}

HostedSheet::~HostedSheet() {
    if (!closed_ && window_) {
        closed_ = true;
        window_->close();
    }
}

ui::EnvironmentValues HostedSheet::sheetEnvironment(const ui::EnvironmentValues& presenter) const {
    return presenter.with(ui::env::dismiss, dismissAction_);
}

void HostedSheet::update(const ui::View& content, const ui::EnvironmentValues& environment) {
    if (closed_)
        return;
    hostingView_->setRootView(content);
    hostingView_->setEnvironment(sheetEnvironment(environment));
}

void HostedSheet::dismiss() {
    if (closed_)
        return;
    closed_ = true; // the presenter asked: it is not told back
    window_->close();
}

void HostedSheet::closeFromSheet() {
    if (closed_)
        return;
    window_->close(); // ends the sheet, which reports it through sheetEnded
}

void HostedSheet::sheetEnded() {
    if (closed_)
        return;
    closed_ = true;
    auto keep = shared_from_this();
    window_->close(); // the parent ended it (or closed): the window goes too
    if (onDismissedByHost_)
        onDismissedByHost_();
}

} // namespace appkit
