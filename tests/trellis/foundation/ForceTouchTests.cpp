/*
 * Exercises force touch at three levels: the modifier on a view, the coordinator that turns
 * pressure events and recognizer states into a ForceTouchGesture, and the recognizer that forwards
 * both. The fixture shows a 200-point-wide window with a force-touch box beside a plain one and
 * sends synthetic events through Application::shared(). It watches the gesture through a binding
 * that logs each real change at its virtual-time millisecond. A mouse button held on the view
 * emulates a firm press 700 ms after the down. The view's monitor lives in
 * EventMonitorManager::shared() and leaves with the view.
 */
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/ForceTouch.h"
#include "trellis/foundation/ForceTouchGestureRecognizer.h"
#include "trellis/foundation/ForceTouchModifier.h"

#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/core/Primitive.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using appkit::EventType;
using State = appkit::GestureRecognizer::State;

namespace {

// Virtual time since the clock's virtual start, rounded to whole milliseconds: 0.7 s gives 700,
// the atMs of the expected changes.
long elapsedMs() {
    const auto elapsed = dispatch::ContinuousClock::now() - dispatch::ContinuousClock::virtualStart;
    return std::lround(dispatch::toSeconds(elapsed) * 1000);
}

/// A change of the bound value: when, and the stage and pressure of an active value.
struct Change {
    long atMs;
    bool active;
    int stage = 0;
    double pressure = 0;
    // Pressure is compared with a 1e-9 tolerance rather than exactly; time, activity and stage
    // must match exactly.
    friend bool operator==(const Change& a, const Change& b) {
        return a.atMs == b.atMs && a.active == b.active && a.stage == b.stage &&
               std::abs(a.pressure - b.pressure) < 1e-9;
    }
    // Prints the time and then either inactive or the stage and pressure, so a failed comparison
    // of change lists reads as a timeline.
    friend std::ostream& operator<<(std::ostream& out, const Change& c) {
        out << c.atMs << "ms:";
        if (!c.active)
            return out << "inactive";
        return out << "active(stage " << c.stage << ", pressure " << c.pressure << ")";
    }
};

/// The caller's value behind the binding; like view state, an equal write changes nothing.
struct BoundGesture {
    ForceTouchGesture value;
    std::vector<Change> changes;

    // Both closures hold the shared_ptr, so the value outlives any view or coordinator that keeps
    // a copy of the binding.
    static ui::Binding<ForceTouchGesture> bindingTo(const std::shared_ptr<BoundGesture>& bound) {
        return ui::Binding<ForceTouchGesture>([bound] { return bound->value; },
                                              [bound](ForceTouchGesture next) {
                                                  // An equal write returns early, so changes lists
                                                  // only real transitions; an inactive value, which
                                                  // has no event, is logged with stage and pressure 0.
                                                  if (next == bound->value)
                                                      return;
                                                  bound->value = next;
                                                  const auto& e = next.event();
                                                  bound->changes.push_back({elapsedMs(), next.isActive(),
                                                                            e ? e->stage : 0,
                                                                            e ? e->pressure : 0});
                                              });
    }
};

class FixedBox final : public ui::Primitive {
  public:
    // Always 100×100 whatever is proposed, so the positions of both boxes in the window are known.
    ui::Size sizeThatFits(ui::ProposedSize, const ui::LeafContext&) const override { return {100, 100}; }
};
ui::View box() {
    return ui::View::make<FixedBox>();
}

/// A window showing a 100-point box with the force-touch modifier beside a plain one.
class ForceTouchTest : public AppKitTest {
  protected:
    static constexpr double threshold = 0.5;

    void SetUp() override {
        AppKitTest::SetUp();
        bound = std::make_shared<BoundGesture>();
        window =
            std::make_shared<appkit::Window>(appkit::Rect{0, 0, 200, 100}, appkit::WindowStyleMask::titled());
        hosting = std::make_shared<appkit::HostingView>(content(true));
        hosting->setSizingOptions(appkit::HostingSizingOptions::none());
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        drain();
        // Only the modified box has a platform subview, so subviews()[0] is the view the modifier
        // watches.
        ASSERT_EQ(hosting->subviews().size(), 1u);
        forceView = hosting->subviews()[0];
        // With spacing 0, the force box spans x 0–100 and the plain box 100–200. So inside is the
        // force box's centre, and outside, 100 points to its right, is the plain box's centre in
        // the same window.
        const appkit::Rect r = forceView->convertRectToView(forceView->bounds(), nullptr);
        inside = {r.midX(), r.midY()};
        outside = {r.midX() + 100, r.midY()};
    }
    void TearDown() override {
        // The second window is closed first, and the views are released before the window that
        // holds them.
        if (other)
            other->close();
        other.reset();
        window->close();
        forceView.reset();
        hosting.reset();
        window.reset();
        AppKitTest::TearDown();
    }

    // With false, the same stack without the modifier; setting it as the root removes the
    // force-touch view.
    ui::View content(bool withForceTouch) const {
        ui::View target = box();
        if (withForceTouch)
            target = target.modifier(
                ForceTouchModifier{.threshold = threshold, .gesture = BoundGesture::bindingTo(bound)});
        return ui::HStack({.spacing = 0}, {target, box()});
    }

    void mouse(EventType type, appkit::Point at) {
        appkit::Application::shared().sendEvent(
            appkit::Event::mouseEvent({.type = type, .location = at, .window = window}));
    }
    // Pressure events always land at inside, with stageTransition fixed at 0.25.
    void pressure(int stage, float value) {
        appkit::Application::shared().sendEvent(appkit::Event::pressureEvent({.stage = stage,
                                                                              .stageTransition = 0.25,
                                                                              .pressure = value,
                                                                              .location = inside,
                                                                              .window = window}));
    }
    // Moves the virtual clock to an absolute time and never backwards: at 0.3 s, advanceTo(1.0)
    // advances 0.7 s, while advanceTo(0.2) does nothing.
    void advanceTo(double seconds) {
        const double now = static_cast<double>(elapsedMs()) / 1000;
        if (seconds > now)
            advance(seconds - now);
    }

    /// A second window with the same frame, in front of the first.
    std::shared_ptr<appkit::Window> otherWindow() {
        // Created on first use and brought in front, so the same window point now belongs to this
        // window.
        if (!other) {
            other = std::make_shared<appkit::Window>(window->frame(), appkit::WindowStyleMask::titled());
            other->setContentView(std::make_shared<appkit::HostingView>(box()));
            other->makeKeyAndOrderFront();
            drain();
        }
        return other;
    }

    std::shared_ptr<BoundGesture> bound;
    std::shared_ptr<appkit::Window> window, other;
    std::shared_ptr<appkit::HostingView> hosting;
    std::shared_ptr<appkit::PlatformView> forceView;
    appkit::Point inside, outside;
};

// ---- pressure ----------------------------------------------------------------------------------

TEST_F(ForceTouchTest, PressureEventsAreActiveFromTheThresholdOrADeeperStage) {
    struct Case {
        int stage;
        float pressure;
        bool active;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With threshold 0.5, stage 1 is active from 0.5 upward, stage 2 at any pressure (even 0.1),
    // and stage 0 never. NaN is inactive on stage 1 and on stage 2.
    const Case cases[] = {
        {1, 0.5f, true},  {1, 0.49f, false}, {1, 0.9f, true}, {2, 0.1f, true},
        {0, 0.9f, false}, {1, nan, false},   {2, nan, false},
    };
    for (const Case& c : cases) {
        bound->value = c.active ? ForceTouchGesture::inactive()
                                : ForceTouchGesture::active({.stage = 9}); // so that every case is a change
        pressure(c.stage, c.pressure);
        EXPECT_EQ(bound->value.isActive(), c.active) << "stage " << c.stage << ", pressure " << c.pressure;
    }
}

TEST_F(ForceTouchTest, AnActivePressCarriesTheEventAndTheLastRecognizerState) {
    appkit::Application::shared().sendEvent(
        appkit::Event::pressureEvent({.stage = 1,
                                      .stageTransition = 0.25,
                                      .pressure = 0.75f,
                                      .pressureBehavior = appkit::PressureBehavior::primaryDeepClick,
                                      .location = inside,
                                      .modifierFlags = appkit::EventModifierFlags::option(),
                                      .window = window}));
    ASSERT_TRUE(bound->value.isActive());
    // The snapshot copies stage, transition, pressure, behavior and modifier flags from the event;
    // 0.75 survives widening from float exactly. Its state is ended, the recognizer's last report,
    // as the test name says.
    EXPECT_EQ(*bound->value.event(),
              (ForceTouchGesture::Event{.state = State::ended,
                                        .stage = 1,
                                        .stageTransition = 0.25,
                                        .pressure = 0.75,
                                        .pressureBehavior = appkit::PressureBehavior::primaryDeepClick,
                                        .modifierFlags = appkit::EventModifierFlags::option()}));
}

TEST(ForceTouchCoordinatorState, RecognizerStatesEndThePressOrFeedTheNextSnapshot) {
    // The binding's setter stamps changes with elapsedMs, which reads the virtual clock.
    dispatch::VirtualTimeScope time;
    auto bound = std::make_shared<BoundGesture>();
    auto coordinator = std::make_shared<ForceTouchCoordinator>();
    coordinator->configure(BoundGesture::bindingTo(bound), 0.5);
    const auto deepPress = appkit::Event::pressureEvent({.stage = 2, .pressure = 0.3f});
    struct Step {
        State state;
        bool activeAfterwards;
    };
    for (const Step& step : {Step{State::began, true}, Step{State::changed, true}, Step{State::ended, false},
                             Step{State::cancelled, false}, Step{State::failed, false}}) {
        // A stage-2 press is active at any pressure, so each round starts active; began and
        // changed keep it active, while ended, cancelled and failed drop it.
        coordinator->pressureChanged(deepPress);
        coordinator->stateChanged(step.state);
        EXPECT_EQ(coordinator->state(), step.state);
        EXPECT_EQ(bound->value.isActive(), step.activeAfterwards) << static_cast<int>(step.state);
        // A new pressure event makes the value active again, and its snapshot carries the state
        // just reported.
        coordinator->pressureChanged(deepPress);
        EXPECT_EQ(bound->value.event()->state, step.state) << "the snapshot carries the last state";
    }
}

TEST(ForceTouchGestureRecognizerForwarding, ForwardsStatesAndPressureInPlaceOfItsOwnHandling) {
    std::vector<State> states;
    std::vector<int> stages;
    auto configuration =
        std::make_shared<appkit::PressureConfiguration>(appkit::PressureBehavior::primaryClick);
    auto recognizer = std::make_shared<ForceTouchGestureRecognizer>(
        configuration, [&](State s) { states.push_back(s); },
        [&](const appkit::Event& e) { stages.push_back(e.stage()); });
    EXPECT_EQ(recognizer->pressureConfiguration(), configuration);
    // handleEvent hands each pressure event to the callback instead of advancing the recognizer.
    recognizer->handleEvent(appkit::Event::pressureEvent({.stage = 1, .pressure = 0.6f}));
    recognizer->handleEvent(appkit::Event::pressureEvent({.stage = 2, .pressure = 0.9f}));
    EXPECT_EQ(stages, (std::vector<int>{1, 2}));
    EXPECT_EQ(recognizer->state(), State::possible) << "the press recogniser's own handling did not run";
    // handlePressureChange reports the recognizer's current state, possible, through the state
    // callback.
    recognizer->handlePressureChange(*recognizer);
    EXPECT_EQ(states, (std::vector<State>{State::possible}));
}

// ---- emulated press ----------------------------------------------------------------------------

struct Step {
    // Seconds on the virtual clock since the start, reached with advanceTo.
    double at;
    EventType type;
    bool inside = true;
    bool fromOtherWindow = false; // at the same point of another window over this one
};

struct EmulatedCase {
    std::string name;
    std::vector<Step> steps;
    std::vector<Change> expected;
};

class ForceTouchEmulatedPress : public ForceTouchTest, public testing::WithParamInterface<EmulatedCase> {};

TEST_P(ForceTouchEmulatedPress, FollowsTheTimeline) {
    for (const Step& step : GetParam().steps) {
        advanceTo(step.at);
        // A pressure step sends a stage-0, zero-pressure event at inside in place of a mouse
        // event.
        if (step.type == EventType::pressure)
            pressure(0, 0);
        else if (step.fromOtherWindow)
            appkit::Application::shared().sendEvent(appkit::Event::mouseEvent(
                {.type = step.type, .location = step.inside ? inside : outside, .window = otherWindow()}));
        else
            mouse(step.type, step.inside ? inside : outside);
    }
    // Runs on to 3 s, so any pending press, which would report 700 ms after its down, has had time
    // to do so.
    advanceTo(3.0);
    EXPECT_EQ(bound->changes, GetParam().expected);
}

// A down at 0 s yields an active stage-1 value with pressure 0.1 at 700 ms.
const Change firmPress{700, true, 1, 0.1};

// Worked cases: a second down at 0.4 s restarts the wait, so the press fires at 400 + 700 = 1100
// ms, and an up at 650 ms comes before 700, so nothing is logged. Each test is named after its
// name field.
INSTANTIATE_TEST_SUITE_P(
    Timelines, ForceTouchEmulatedPress,
    testing::Values(
        EmulatedCase{"HeldButtonIsAFirmPressUntilReleased",
                     {{0, EventType::leftMouseDown}, {1.0, EventType::leftMouseUp}},
                     {firmPress, {1000, false}}},
        EmulatedCase{"ReleaseBeforeTheSecondStepReportsNothing",
                     {{0, EventType::leftMouseDown}, {0.65, EventType::leftMouseUp}},
                     {}},
        EmulatedCase{
            "MovingOnTheViewCancels", {{0, EventType::leftMouseDown}, {0.3, EventType::mouseMoved}}, {}},
        EmulatedCase{
            "ExitingTheViewCancels", {{0, EventType::leftMouseDown}, {0.3, EventType::mouseExited}}, {}},
        EmulatedCase{"MovesElsewhereChangeNothing",
                     {{0, EventType::leftMouseDown}, {0.3, EventType::mouseMoved, false}},
                     {firmPress}},
        EmulatedCase{"PressesElsewhereStartNothing", {{0, EventType::leftMouseDown, false}}, {}},
        EmulatedCase{"APressureEventCancelsThePendingPress",
                     {{0, EventType::leftMouseDown}, {0.3, EventType::pressure}},
                     {}},
        EmulatedCase{"ASecondPressReplacesThePendingOne",
                     {{0, EventType::leftMouseDown}, {0.4, EventType::leftMouseDown}},
                     {{1100, true, 1, 0.1}}},
        EmulatedCase{"PressesInAnotherWindowStartNothing", {{0, EventType::leftMouseDown, true, true}}, {}},
        EmulatedCase{"MovesAndExitsInAnotherWindowLeaveThePressAlone",
                     {{0, EventType::leftMouseDown},
                      {0.2, EventType::mouseMoved, true, true},
                      {0.3, EventType::mouseExited, true, true}},
                     {firmPress}},
        EmulatedCase{"AReleaseElsewhereCancelsThePendingPress",
                     {{0, EventType::leftMouseDown}, {0.3, EventType::leftMouseUp, false}},
                     {}},
        EmulatedCase{"AReleaseElsewhereEndsAnActivePress",
                     {{0, EventType::leftMouseDown}, {1.0, EventType::leftMouseUp, false}},
                     {firmPress, {1000, false}}}),
    [](const testing::TestParamInfo<EmulatedCase>& test) { return test.param.name; });

TEST_F(ForceTouchTest, AnEmulatedPressSnapshotsTheModifierKeysOfTheMouseDown) {
    appkit::Application::shared().sendEvent(
        appkit::Event::mouseEvent({.type = EventType::leftMouseDown,
                                   .location = inside,
                                   .modifierFlags = appkit::EventModifierFlags::shift(),
                                   .window = window}));
    advanceTo(1.0);
    ASSERT_TRUE(bound->value.isActive());
    // The emulated snapshot takes its modifier flags from the mouse-down and fills in stage 1,
    // transition 0, pressure 0.1 and the default behavior.
    EXPECT_EQ(*bound->value.event(),
              (ForceTouchGesture::Event{.state = State::ended,
                                        .stage = 1,
                                        .stageTransition = 0,
                                        .pressure = 0.1,
                                        .pressureBehavior = appkit::PressureBehavior::primaryDefault,
                                        .modifierFlags = appkit::EventModifierFlags::shift()}));
}

// ---- monitor life cycle ------------------------------------------------------------------------

TEST_F(ForceTouchTest, TheMonitorPassesEveryEventOnUnchanged) {
    // Each mouse type at both points; the monitor only observes, handing back every event with its
    // type and location unchanged.
    for (const EventType type :
         {EventType::leftMouseDown, EventType::leftMouseUp, EventType::mouseMoved, EventType::mouseExited})
        for (const appkit::Point at : {inside, outside}) {
            const appkit::Event event =
                appkit::Event::mouseEvent({.type = type, .location = at, .window = window});
            const auto delivered = appkit::EventMonitors::process(event);
            ASSERT_TRUE(delivered.has_value()) << "event type " << static_cast<int>(type);
            EXPECT_EQ(delivered->type(), type);
            EXPECT_EQ(delivered->locationInWindow(), at);
        }
}

TEST_F(ForceTouchTest, TheMonitorIsRegisteredOnceAndRemovedWithItsView) {
    // Monitors go with their views, so this view's is the only one, even after other tests ran
    // in the same process.
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), 1u);
    const std::size_t installed = appkit::EventMonitors::count();

    mouse(EventType::leftMouseDown, inside); // an emulated press is pending when the view goes
    advanceTo(0.3);
    // Rebuilding the root without the modifier removes the force view, which must unregister its
    // key from the shared registry and uninstall one platform monitor.
    hosting->setRootView(content(false));
    drain();
    EXPECT_TRUE(hosting->subviews().empty());
    EXPECT_TRUE(EventMonitorManager::shared().monitors.empty());
    EXPECT_EQ(appkit::EventMonitors::count(), installed - 1);

    // By 2 s the first down is well past its 700 ms; a new down inside follows, and with the
    // monitor gone neither may report.
    advanceTo(2.0);
    mouse(EventType::leftMouseDown, inside);
    advanceTo(3.0);
    EXPECT_TRUE(bound->changes.empty()) << "neither the pending press nor later presses report";
}

} // namespace
