#pragma once
// The root view of a traffic-lighted window: the caller's content stacked 12 points apart, 40
// points below the window's top edge (clear of the traffic lights), on a translucent block whose
// bottom corners (20) are rounder than its top ones (12), with a faint white border. The block
// reaches under the title bar and takes its ideal size; every change of its size refreshes the
// window's shadow over half a second. Buttons inside take `TrellisButtonStyle`.
//
// The window it stands in (`floatingPanel`) is found in the environment under
// `Key_trellisTrafficLightedFloatingPanel`.
#include "platform/views/core/Component.h"
#include "platform/views/core/Environment.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <memory>

class TrellisTrafficLightedWindow;

/// A weak reference to the traffic-lighted window that hosts a view (the window owns what it
/// hosts). Equal when both refer to the same window (or both to none).
struct TrellisTrafficLightedWindowReference {
    std::weak_ptr<TrellisTrafficLightedWindow> window;

    std::shared_ptr<TrellisTrafficLightedWindow> lock() const { return window.lock(); }
    friend bool operator==(const TrellisTrafficLightedWindowReference& a,
                           const TrellisTrafficLightedWindowReference& b) {
        return !a.window.owner_before(b.window) && !b.window.owner_before(a.window);
    }
};

/// The traffic-lighted window hosting the view; none outside one.
extern const ui::EnvironmentKey<TrellisTrafficLightedWindowReference> Key_trellisTrafficLightedFloatingPanel;

class TrellisTrafficLightedWindowView final : public ui::Component<TrellisTrafficLightedWindowView> {
  public:
    static constexpr ui::CGFloat sectionSpacing = 12;
    static constexpr ui::CGFloat cornerRadius = 12;
    /// Room above the content for the title bar and its buttons.
    static constexpr ui::CGFloat topPadding = 40;
    /// How long the shadow follows a change of the block's size.
    static constexpr double shadowRefreshDuration = 0.5;

    explicit TrellisTrafficLightedWindowView(TrellisViewBuilder content) : content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

  private:
    TrellisViewBuilder content_;
};
