#pragma once
// The platform-view bridge behind `ForceTouchModifier`: a hosting view that shows the content,
// carries a `ForceTouchGestureRecognizer` for pressure-sensitive trackpads, and watches the
// application's left-button, move and exit events (raw mask 0x226) through the event-monitor
// registry to emulate a firm press for pointers without pressure: holding the left button on
// the view for the threshold (read as seconds) plus 0.1 s, then one further 0.1 s step, reports
// `active` with stage 1 and pressure 0.1.
//
// The bridge's state lives in its coordinator, one per identity. A new emulated press cancels a
// pending one, a left-button release anywhere ends it, and the monitor is removed when the
// platform view is dismantled.
#include "trellis/foundation/ForceTouchGesture.h"

#include "platform/appkit/events/PressureConfiguration.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/dispatch/Task.h"
#include "platform/foundation/UUID.h"
#include "platform/views/core/Binding.h"

#include <functional>
#include <memory>
#include <optional>

/// The bridge's state and the handlers of its recogniser and monitor. Main thread only.
class ForceTouchCoordinator final : public std::enable_shared_from_this<ForceTouchCoordinator> {
  public:
    using State = appkit::GestureRecognizer::State;

    /// Left mouse down and up, mouse moved, mouse exited.
    static constexpr appkit::EventTypeMask monitoredEvents{0x226};

    ForceTouchCoordinator() = default;
    ~ForceTouchCoordinator();
    ForceTouchCoordinator(const ForceTouchCoordinator&) = delete;
    ForceTouchCoordinator& operator=(const ForceTouchCoordinator&) = delete;

    /// The caller's binding and threshold, refreshed on every update of the bridge.
    void configure(ui::Binding<ForceTouchGesture> gesture, appkit::CGFloat threshold);

    /// The recogniser reported state `s`.
    void stateChanged(State s);
    /// The recogniser saw a pressure event.
    void pressureChanged(const appkit::Event& event);
    /// A monitored event, seen before its window routes it; `hostingView` is the bridge's view.
    void observe(const appkit::Event& event, const appkit::PlatformView& hostingView);

    /// Registers the monitor under `id()`, replacing any monitor held under it.
    void startMonitoring(std::weak_ptr<appkit::PlatformView> hostingView);
    /// Removes the monitor and cancels a pending emulated press.
    void stopMonitoring();

    State state() const { return state_; }
    bool hasPendingPress() const { return longPressTimerTask_.has_value(); }
    const foundation::UUID& id() const { return id_; }

    /// The environment last handed to the hosted content (the bridge's own bookkeeping).
    ui::EnvironmentValues hostedEnvironment;

  private:
    void startEmulatedPress(appkit::EventModifierFlags modifierFlags);
    void cancelEmulatedPress();
    void setGesture(const ForceTouchGesture& value);
    static bool liesInside(const appkit::Event& event, const appkit::PlatformView& view);

    ui::Binding<ForceTouchGesture> gesture_;
    appkit::CGFloat threshold_ = 0;
    State state_ = State::ended;
    std::optional<dispatch::Task> longPressTimerTask_;
    foundation::UUID id_;
};

class ForceTouch final
    : public appkit::PlatformViewRepresentable<ForceTouch, appkit::HostingView, ForceTouchCoordinator> {
  public:
    ForceTouch(std::shared_ptr<appkit::PressureConfiguration> configuration, appkit::CGFloat threshold,
               ui::Binding<ForceTouchGesture> gesture, std::function<ui::View()> content);

    std::shared_ptr<appkit::HostingView> makePlatformView(Context& context) const;
    /// Refreshes the binding, threshold, pressure configuration, environment and content.
    void updatePlatformView(appkit::HostingView& view, Context& context) const;
    static void dismantlePlatformView(appkit::HostingView& view, ForceTouchCoordinator& coordinator);
    /// The hosted content's size.
    std::optional<ui::Size> sizeThatFits(ui::ProposedSize proposal, appkit::HostingView& view,
                                         Context&) const;

  private:
    std::shared_ptr<appkit::PressureConfiguration> configuration_;
    appkit::CGFloat threshold_;
    ui::Binding<ForceTouchGesture> gesture_;
    std::function<ui::View()> content_;
};
