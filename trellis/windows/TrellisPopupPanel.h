#pragma once
// The kit popup's floating panel: borderless, transparent and shadowed, at the floating level,
// beside full-screen windows too. It can become key but never main; with `closesOnDefocus` it
// vanishes at once and closes when it stops being key. Its content reports its size through
// `resizeToContent`, which keeps the top edge where it is. Observable, so its content can hold it
// as an environment object.
#include "platform/appkit/windows/Panel.h"
#include "platform/dispatch/ContinuousClock.h"
#include "platform/views/core/ObservableObject.h"

#include <functional>

class TrellisPopupPanel final : public appkit::Panel, public ui::ObservableObject {
  public:
    explicit TrellisPopupPanel(bool closesOnDefocus);

    /// Resizes to `size` with the top edge fixed: at once within the first second after the
    /// panel was made or when it grows (or keeps its size) in both directions, otherwise as a
    /// 0.2-second animation, after which `didFinishAnimatedResize` runs (when set).
    void resizeToContent(appkit::Size size);
    /// Run once an animated resize has reached its size (its owner places the panel again).
    std::function<void()> didFinishAnimatedResize;

    bool closesOnDefocus() const { return closesOnDefocus_; }
    dispatch::Instant initializedDate() const { return initializedDate_; }

    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
    bool acceptsFirstResponder() const override { return true; }
    void resignKeyWindow() override;

  private:
    bool closesOnDefocus_;
    dispatch::Instant initializedDate_;
};
