#pragma once
// Sheets: content presented over the window of a view while a Boolean binding is true.
//
//     ui::Text("Settings").sheet(showOnboarding.binding(), {}, OnboardingView(showOnboarding.binding()))
//
// The view does not make windows: it asks the presentation host of its view tree (set on the
// ViewHost by whoever runs it; the window layer's hosting view opens a sheet window attached to
// its window). The sheet is shown when the binding becomes true (or is true when the view
// appears), follows the presenting view's updates of its content, and closes when the binding
// becomes false or the view leaves the tree. Content inside a sheet closes it by calling the
// `env::dismiss` action, which also writes false into the binding; `onDismiss` runs once each
// time a shown sheet closes, however it closed.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Environment.h"
#include "platform/views/core/View.h"
#include "platform/views/presentation/PopUpMenu.h"

#include <functional>
#include <memory>

namespace ui {

/// Closes the presentation that the view reading it is in; does nothing outside one.
class DismissAction {
  public:
    DismissAction() = default;
    explicit DismissAction(std::function<void()> action)
        : action_(std::make_shared<const std::function<void()>>(std::move(action))) {}
    void operator()() const {
        if (action_ && *action_)
            (*action_)();
    }
    /// Whether it closes anything (false outside a presentation).
    bool isPresented() const { return action_ != nullptr; }
    friend bool operator==(const DismissAction& a, const DismissAction& b) { return a.action_ == b.action_; }

  private:
    std::shared_ptr<const std::function<void()>> action_;
};

namespace env {
inline const EnvironmentKey<DismissAction> dismiss{"dismiss", DismissAction()};
} // namespace env

/// What a view asks its host to show.
struct SheetRequest {
    View content;
    /// The presenting view's environment, which the sheet's content inherits.
    EnvironmentValues environment;
    /// Called when the sheet closes from its own side (the dismiss action, its window closing),
    /// not when the presenting view asked it to close.
    std::function<void()> onDismissedByHost;
};

/// One shown sheet, as the host keeps it.
class PresentedSheet {
  public:
    virtual ~PresentedSheet() = default;
    /// The presenting view was rebuilt: show this content in this environment.
    virtual void update(const View& content, const EnvironmentValues& environment) = 0;
    /// Closes the sheet (the presenting view asked); closing twice does nothing.
    virtual void dismiss() = 0;
};

/// Presents sheets for the views of one view tree.
class PresentationHost {
  public:
    virtual ~PresentationHost() = default;
    /// Shows a sheet; null when it cannot (no window to attach it to).
    virtual std::shared_ptr<PresentedSheet> presentSheet(SheetRequest request) = 0;
    /// Shows a pop-up menu (PopUpMenu.h); null when it cannot.
    virtual std::shared_ptr<PresentedMenu> presentMenu(MenuRequest /*request*/) { return nullptr; }
};

} // namespace ui
