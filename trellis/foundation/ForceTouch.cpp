/*
 * Bridges a caller's force-touch binding into the view tree through a hosting view and its
 * coordinator. Real pressure reaches the coordinator from the gesture recogniser as state changes
 * and pressure events. A local event monitor feeds left-button, move and exit events to `observe`,
 * which starts or cancels a two-step timed emulated press. Both paths write only through
 * `setGesture` into the caller's binding. `makePlatformView` configures the coordinator before
 * creating the recogniser and monitor, `updatePlatformView` refreshes configuration and content,
 * and dismantling removes the monitor.
 */
#include "trellis/foundation/ForceTouch.h"

#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/ForceTouchGestureRecognizer.h"

#include "platform/appkit/windows/Window.h"

#include <cmath>

namespace {

bool currentTaskIsCancelled() {
    const auto current = dispatch::Task::current();
    return current && current->isCancelled();
}

// These three states reset the binding to inactive; any other state only updates `state_`.
bool endsThePress(ForceTouchCoordinator::State s) {
    using State = ForceTouchCoordinator::State;
    return s == State::ended || s == State::cancelled || s == State::failed;
}

// Finds the first recogniser of this class on the view, which lets an update reach the one
// `makePlatformView` attached. Returns null if there is none.
ForceTouchGestureRecognizer* forceTouchRecognizer(const appkit::PlatformView& view) {
    for (const auto& recognizer : view.gestureRecognizers())
        if (auto* forceTouch = dynamic_cast<ForceTouchGestureRecognizer*>(recognizer.get()))
            return forceTouch;
    return nullptr;
}

} // namespace

// ---- coordinator -------------------------------------------------------------------------------

ForceTouchCoordinator::~ForceTouchCoordinator() {
    // A pending timer task is cancelled along with its coordinator.
    cancelEmulatedPress();
}

void ForceTouchCoordinator::configure(ui::Binding<ForceTouchGesture> gesture, appkit::CGFloat threshold) {
    gesture_ = std::move(gesture);
    threshold_ = threshold;
}

void ForceTouchCoordinator::stateChanged(State s) {
    state_ = s;
    if (endsThePress(s))
        setGesture(ForceTouchGesture::inactive());
}

void ForceTouchCoordinator::pressureChanged(const appkit::Event& event) {
    cancelEmulatedPress(); // a device with pressure never also gets the emulated press
    const int stage = event.stage();
    const double pressure = event.pressure();
    // Stage 2 and above qualify at any pressure, and stage 1 qualifies once pressure reaches the
    // threshold; stage 0 and NaN pressure never do. With threshold 0.5, stage 1 at pressure 0.3
    // gives inactive and at 0.6 gives active.
    const bool qualifies = !std::isnan(pressure) && stage >= 1 && !(stage == 1 && pressure < threshold_);
    setGesture(qualifies ? ForceTouchGesture::active(ForceTouchGesture::Event::from(state_, event))
                         : ForceTouchGesture::inactive());
}

void ForceTouchCoordinator::observe(const appkit::Event& event, const appkit::PlatformView& hostingView) {
    const appkit::EventType type = event.type();
    if (!liesInside(event, hostingView)) {
        // Wherever the button is released, the press is over.
        if (type == appkit::EventType::leftMouseUp) {
            cancelEmulatedPress();
            // Only an active gesture is reset, so a release outside does not rewrite a binding
            // that is already inactive.
            if (gesture_.get().isActive())
                setGesture(ForceTouchGesture::inactive());
        }
        return;
    }
    switch (type) {
    case appkit::EventType::leftMouseDown:
        startEmulatedPress(event.modifierFlags());
        break;
    // Release, movement or exit inside the view cancels the timer and resets the binding, so a
    // press has to stay still and held to become firm.
    case appkit::EventType::leftMouseUp:
    case appkit::EventType::mouseMoved:
    case appkit::EventType::mouseExited:
        cancelEmulatedPress();
        setGesture(ForceTouchGesture::inactive());
        break;
    default:
        break;
    }
}

void ForceTouchCoordinator::startMonitoring(std::weak_ptr<appkit::PlatformView> hostingView) {
    std::weak_ptr<ForceTouchCoordinator> weak = weak_from_this();
    EventMonitorManager::shared().addMonitor(
        ui::AnyHashable(id_), monitoredEvents,
        [weak, hostingView](const appkit::Event& event) -> std::optional<appkit::Event> {
            // Both references are weak: if either the coordinator or the view is gone, nothing is
            // observed, but the event still passes on.
            const auto coordinator = weak.lock();
            const auto view = hostingView.lock();
            if (coordinator && view)
                coordinator->observe(event, *view);
            return event; // observed only, always passed on
        });
}

void ForceTouchCoordinator::stopMonitoring() {
    EventMonitorManager::shared().removeMonitor(ui::AnyHashable(id_));
    cancelEmulatedPress();
}

void ForceTouchCoordinator::startEmulatedPress(appkit::EventModifierFlags modifierFlags) {
    cancelEmulatedPress(); // at most one pending press
    // The press starts at stage 0 and pressure 0 in state ended; the timers below only raise its
    // stage and pressure.
    const ForceTouchGesture::Event press{.state = State::ended,
                                         .stage = 0,
                                         .stageTransition = 0,
                                         .pressure = 0,
                                         .pressureBehavior = appkit::PressureBehavior::primaryDefault,
                                         .modifierFlags = modifierFlags};
    std::weak_ptr<ForceTouchCoordinator> weak = weak_from_this();
    // The first wait is threshold + 0.1 s (0.6 s for threshold 0.5), and a further 0.1 s step
    // follows. Each step reassigns `longPressTimerTask_`, so `cancelEmulatedPress` always reaches
    // whichever step is pending.
    longPressTimerTask_ = dispatch::Task::sleepThen(dispatch::seconds(threshold_ + 0.1), [weak, press] {
        const auto self = weak.lock();
        if (!self || currentTaskIsCancelled())
            return;
        ForceTouchGesture::Event firm = press;
        firm.stage = 1;
        self->longPressTimerTask_ = dispatch::Task::sleepThen(dispatch::seconds(0.1), [weak, firm] {
            const auto owner = weak.lock();
            if (!owner || currentTaskIsCancelled())
                return;
            ForceTouchGesture::Event deeper = firm;
            // Adds 0.1 and keeps the fractional part, carrying into the stage only when the sum
            // passes 1. From pressure 0 this yields pressure 0.1 at stage 1.
            const double q = deeper.pressure + 0.1;
            deeper.pressure = q - std::floor(q);
            if (q > 1.0)
                deeper.stage += 1;
            // Cleared before publishing, so `hasPendingPress` is already false when the active
            // gesture is reported.
            owner->longPressTimerTask_.reset();
            owner->setGesture(ForceTouchGesture::active(deeper));
        });
    });
}

void ForceTouchCoordinator::cancelEmulatedPress() {
    if (longPressTimerTask_)
        longPressTimerTask_->cancel();
    longPressTimerTask_.reset();
}

void ForceTouchCoordinator::setGesture(const ForceTouchGesture& value) {
    gesture_.set(value);
}

// The window location is converted into the view's own space (nullptr means window coordinates)
// before the bounds test. An event with no window of its own is judged by its location alone.
bool ForceTouchCoordinator::liesInside(const appkit::Event& event, const appkit::PlatformView& view) {
    const appkit::Window* window = view.window();
    if (!window)
        return false; // not on screen
    if (const auto eventWindow = event.window(); eventWindow && eventWindow.get() != window)
        return false;
    return view.bounds().contains(view.convertPointFromView(event.locationInWindow(), nullptr));
}

// ---- bridge ------------------------------------------------------------------------------------

ForceTouch::ForceTouch(std::shared_ptr<appkit::PressureConfiguration> configuration,
                       appkit::CGFloat threshold, ui::Binding<ForceTouchGesture> gesture,
                       std::function<ui::View()> content)
    : configuration_(std::move(configuration)), threshold_(threshold), gesture_(std::move(gesture)),
      content_(std::move(content)) {}

std::shared_ptr<appkit::HostingView> ForceTouch::makePlatformView(Context& context) const {
    // Without a content closure the hosting view starts with an empty view.
    auto hosting = std::make_shared<appkit::HostingView>(content_ ? content_() : ui::View());
    hosting->setTranslatesAutoresizingMaskIntoConstraints(false);
    hosting->setEnvironment(context.environment);

    ForceTouchCoordinator& coordinator = context.coordinator;
    // Records the environment handed over, so that an update resets it only when the environment
    // is no longer identical.
    coordinator.hostedEnvironment = context.environment;
    // Runs before the recogniser and monitor exist, so their first callbacks already see the
    // binding and threshold.
    coordinator.configure(gesture_, threshold_);
    std::weak_ptr<ForceTouchCoordinator> weak = coordinator.weak_from_this();
    auto recognizer = std::make_shared<ForceTouchGestureRecognizer>(
        configuration_,
        [weak](appkit::GestureRecognizer::State s) {
            if (auto c = weak.lock())
                c->stateChanged(s);
        },
        [weak](const appkit::Event& event) {
            if (auto c = weak.lock())
                c->pressureChanged(event);
        });
    // The shared pointer becomes a weak one here, so the monitor does not keep the hosting view
    // alive.
    coordinator.startMonitoring(hosting);
    recognizer->setAllowedTouchTypes(appkit::GestureRecognizer::TouchTypeMask::direct());
    hosting->addGestureRecognizer(recognizer);
    return hosting;
}

void ForceTouch::updatePlatformView(appkit::HostingView& view, Context& context) const {
    context.coordinator.configure(gesture_, threshold_);
    // When no recogniser is found, the pressure configuration is left as it was.
    if (auto* recognizer = forceTouchRecognizer(view))
        recognizer->setPressureConfiguration(configuration_);
    if (!context.coordinator.hostedEnvironment.isIdentical(context.environment)) {
        context.coordinator.hostedEnvironment = context.environment;
        view.setEnvironment(context.environment);
    }
    if (!content_)
        return;
    ui::View content = content_();
    // The root view is replaced only when the new content compares unequal to the current one.
    if (!(content == view.rootView()))
        view.setRootView(std::move(content));
}

void ForceTouch::dismantlePlatformView(appkit::HostingView&, ForceTouchCoordinator& coordinator) {
    // `stopMonitoring` also cancels any pending emulated press.
    coordinator.stopMonitoring();
}

std::optional<ui::Size> ForceTouch::sizeThatFits(ui::ProposedSize proposal, appkit::HostingView& view,
                                                 Context&) const {
    // The size is the hosting view's own answer for the proposal.
    return view.sizeThatFits(proposal);
}
