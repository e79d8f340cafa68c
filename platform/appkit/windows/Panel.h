#pragma once
// Panels: auxiliary windows that float, never become the main window and by default hide
// while the application is inactive.
#include "platform/appkit/windows/Window.h"

namespace appkit {

class Panel : public Window {
  public:
    explicit Panel(Rect contentRect = {},
                   WindowStyleMask style = WindowStyleMask::titled() | WindowStyleMask::closable() |
                                           WindowStyleMask::resizable(),
                   BackingStoreType backing = BackingStoreType::buffered, bool defer = false);

    bool canBecomeMainWindow() const override { return false; }

    /// A click makes the panel key only when the view clicked needs typing (a text field).
    bool becomesKeyOnlyIfNeeded() const { return becomesKeyOnlyIfNeeded_; }
    void setBecomesKeyOnlyIfNeeded(bool value) { becomesKeyOnlyIfNeeded_ = value; }
    /// A floating panel sits at the floating level; turning it off returns it to normal.
    bool isFloatingPanel() const { return level() == WindowLevel::floating(); }
    void setFloatingPanel(bool floating) {
        setLevel(floating ? WindowLevel::floating() : WindowLevel::normal());
    }
    bool worksWhenModal() const { return worksWhenModal_; }
    void setWorksWhenModal(bool value) { worksWhenModal_ = value; }

  private:
    bool becomesKeyOnlyIfNeeded_ = false;
    bool worksWhenModal_ = false;
};

} // namespace appkit
