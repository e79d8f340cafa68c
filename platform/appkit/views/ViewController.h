#pragma once
// View controllers: a lazily loaded view, the appearance life cycle (driven by the view
// entering and leaving a visible window) and a tree of child controllers.
#include "platform/appkit/events/Responder.h"
#include "platform/appkit/views/PlatformView.h"

#include <memory>
#include <string>
#include <vector>

namespace appkit {

class ViewController : public Responder {
  public:
    ViewController();
    ~ViewController() override;

    /// The controller's view, loaded (`loadView`, then `viewDidLoad`) on first use.
    std::shared_ptr<PlatformView> view();
    std::shared_ptr<PlatformView> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { (void)view(); }
    void setView(std::shared_ptr<PlatformView> view);

    /// Creates the view; the default makes a plain, empty one.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    /// Whether the view is in a visible window (between viewDidAppear and viewWillDisappear).
    bool isAppeared() const { return appeared_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

    // Child controllers. Adding a controller takes it from its former parent.
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    ViewController* parent() const { return parent_; }
    void addChild(std::shared_ptr<ViewController> child);
    void insertChild(std::shared_ptr<ViewController> child, std::size_t index);
    void removeChild(std::size_t index);
    void removeFromParent();
    std::shared_ptr<ViewController> sharedController() { return sharedAs<ViewController>(); }

    Responder* nextResponder() const override;

  private:
    friend class PlatformView;
    void transitionAppearance(bool onScreen);

    std::shared_ptr<PlatformView> view_;
    std::vector<std::shared_ptr<ViewController>> children_;
    ViewController* parent_ = nullptr;
    std::string title_;
    Size preferredContentSize_;
    bool appeared_ = false;
    bool loading_ = false;
};

} // namespace appkit
