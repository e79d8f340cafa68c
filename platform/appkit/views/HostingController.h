#pragma once
// A view controller whose view is a hosting view of a declarative view.
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/ViewController.h"

namespace appkit {

class HostingController : public ViewController {
  public:
    explicit HostingController(ui::View rootView);

    ui::View rootView() const;
    void setRootView(ui::View rootView);
    HostingSizingOptions sizingOptions() const { return sizingOptions_; }
    void setSizingOptions(HostingSizingOptions options);
    std::shared_ptr<HostingView> hostingView();

    void loadView() override;

  private:
    ui::View rootView_;
    HostingSizingOptions sizingOptions_ = HostingSizingOptions::standardBounds();
};

} // namespace appkit
