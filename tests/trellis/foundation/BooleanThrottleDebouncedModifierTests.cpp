/*
 * Tests BooleanThrottleDebouncedModifier on the virtual clock. A Harness puts the modifier on a
 * spacer inside a TestHost and feeds in each new raw value by rebuilding the root. Every value the
 * modifier reports is recorded with the whole millisecond at which it arrived. Timeline cases
 * apply flips at set instants, run to 4 s and compare the recorded reports, while separate tests
 * cover the report made when the view first appears and the cancelling of any pending wait once
 * the view is removed.
 */
#include "trellis/foundation/BooleanThrottleDebouncedModifier.h"

#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Delays {
    // Seconds. A case that passes {} gets 0.5 for all three.
    double flipOn = 0.5, flipOff = 0.5, throttle = 0.5;
};

/// A reported value and when it was reported, in milliseconds since the test started.
struct Report {
    long atMs;
    bool value;
    friend bool operator==(const Report&, const Report&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Report& r) {
        return out << (r.value ? "true" : "false") << "@" << r.atMs << "ms";
    }
};

/// A raw value taking effect at an instant.
struct Flip {
    double at;
    bool value;
};

// Virtual time since the clock's start, rounded to the nearest millisecond, so 0.5 s reads as 500.
long elapsedMs() {
    const auto elapsed = dispatch::ContinuousClock::now() - dispatch::ContinuousClock::virtualStart;
    return std::lround(dispatch::toSeconds(elapsed) * 1000);
}

/// Runs a view carrying the modifier; the raw value is changed by rebuilding the root with it.
class Harness {
  public:
    // The host starts with the raw value start and the probe present; initial is passed to the
    // modifier unchanged on every rebuild.
    explicit Harness(Delays delays, bool initial = false, bool start = false)
        : delays_(delays), initial_(initial), reports_(std::make_shared<std::vector<Report>>()),
          host_(view(start, true)) {}

    // Replacing the root hands the modifier the new raw value; with present false, the If drops
    // the probe, and the modifier with it, from the tree.
    void set(bool value, bool present = true) { host_.setRoot(view(value, present)); }
    void remove() { set(false, false); }
    // Targets are absolute times since the start and time only moves forward: at 0.5 s,
    // advanceTo(0.7) advances 0.2 s, and any target at or before now does nothing.
    void advanceTo(double seconds) {
        const double now = static_cast<double>(elapsedMs()) / 1000;
        if (seconds > now)
            host_.advance(seconds - now);
    }
    // Flips are applied in list order; a flip whose time has already passed takes effect at the
    // current moment.
    void play(const std::vector<Flip>& flips, double until) {
        for (const Flip& flip : flips) {
            advanceTo(flip.at);
            set(flip.value);
        }
        advanceTo(until);
    }
    const std::vector<Report>& reports() const { return *reports_; }

  private:
    ui::View view(bool value, bool present) const {
        // Each rebuilt view's callback appends through a copy of the same shared pointer, so
        // reports from every rebuild land in one vector.
        auto reports = reports_;
        auto probe = ui::Spacer().modifier(BooleanThrottleDebouncedModifier(
            value, initial_, delays_.flipOn, delays_.flipOff, delays_.throttle, [reports](bool reported) {
                reports->push_back({elapsedMs(), reported});
            }));
        return ui::VStack({ui::If(present, probe)});
    }

    Delays delays_;
    bool initial_;
    std::shared_ptr<std::vector<Report>> reports_;
    ui::TestHost host_;
};

struct TimelineCase {
    std::string name;
    Delays delays;
    std::vector<Flip> flips;
    std::vector<Report> expected;
};

class ThrottleDebounceTimeline : public testing::TestWithParam<TimelineCase> {};

TEST_P(ThrottleDebounceTimeline, ReportsAtTheExpectedInstants) {
    const TimelineCase& c = GetParam();
    Harness harness(c.delays);
    // Four seconds lies well past every delay the cases wait on.
    harness.play(c.flips, 4.0);
    EXPECT_EQ(harness.reports(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThrottleDebounceTimeline,
    testing::Values(TimelineCase{"ShortBlipIsNeverReported", {}, {{0.0, true}, {0.3, false}}, {}},
                    TimelineCase{"HeldValueIsReportedAfterItsDelay", {}, {{0.0, true}}, {{500, true}}},
                    TimelineCase{"ChangeDuringHoldBackIsReportedWhenItEnds",
                                 {},
                                 {{0.0, true}, {0.7, false}},
                                 {{500, true}, {1000, false}}},
                    TimelineCase{"ChangeAfterHoldBackStartsANewWait",
                                 {},
                                 {{0.0, true}, {1.2, false}},
                                 {{500, true}, {1700, false}}},
                    TimelineCase{"ZeroFlipOnReportsBothDirectionsAtOnce",
                                 {.flipOn = 0, .flipOff = 0.5, .throttle = 0.5},
                                 {{0.0, true}, {0.2, false}, {0.4, true}},
                                 {{0, true}, {200, false}, {400, true}}},
                    TimelineCase{"ZeroThrottleHoldsNothingBack",
                                 {.flipOn = 0.5, .flipOff = 0.5, .throttle = 0},
                                 {{0.0, true}, {0.6, false}},
                                 {{500, true}, {1100, false}}},
                    TimelineCase{"EachDirectionWaitsItsOwnDelay",
                                 {.flipOn = 0.5, .flipOff = 0.2, .throttle = 0},
                                 {{0.0, true}, {1.0, false}},
                                 {{500, true}, {1200, false}}},
                    TimelineCase{"FlipAwayAndBackCancelsTheWait",
                                 {},
                                 {{0.0, true}, {0.2, false}, {0.4, true}},
                                 {{900, true}}},
                    TimelineCase{"ReturnToReportedValueDuringHoldBackReportsNothing",
                                 {},
                                 {{0.0, true}, {0.6, false}, {0.8, true}},
                                 {{500, true}}},
                    TimelineCase{"ChangeAfterACancelledHoldBackWaitsAgain",
                                 {},
                                 {{0.0, true}, {0.6, false}, {0.7, true}, {0.8, false}},
                                 {{500, true}, {1300, false}}}),
    [](const testing::TestParamInfo<TimelineCase>& test) { return test.param.name; });

// With initial true, the starting raw value is reported at 0 whether it is true or false; with
// initial false and a starting value of true, nothing is reported even by 2 s.
TEST(ThrottleDebounceAppearance, InitialReportsTheStartingValueOnceWhenShown) {
    struct Case {
        bool initial, start;
        std::vector<Report> expected;
    };
    for (const Case& c :
         {Case{true, true, {{0, true}}}, Case{true, false, {{0, false}}}, Case{false, true, {}}}) {
        Harness harness({}, c.initial, c.start);
        harness.advanceTo(2.0);
        EXPECT_EQ(harness.reports(), c.expected) << "initial " << c.initial << " start " << c.start;
    }
}

// Removing the probe in the middle of a wait drops that report: in the "holding back" case, true
// still comes out at 500, but the false set at 0.6 never does.
TEST(ThrottleDebounceRemoval, PendingWaitNeverReportsAfterTheViewIsGone) {
    struct Case {
        const char* name;
        std::vector<Flip> flips;
        double removeAt;
        std::vector<Report> expected;
    };
    const Case cases[] = {
        {"waiting", {{0.0, true}}, 0.3, {}},
        {"holding back", {{0.0, true}, {0.6, false}}, 0.7, {{500, true}}},
    };
    for (const Case& c : cases) {
        Harness harness({});
        harness.play(c.flips, c.removeAt);
        harness.remove();
        // No deadline left on the main run loop means no timer is still scheduled for the removed
        // modifier.
        EXPECT_FALSE(dispatch::RunLoop::main().nextDeadline())
            << c.name << ": the pending wait was cancelled";
        harness.advanceTo(4.0);
        EXPECT_EQ(harness.reports(), c.expected) << c.name;
    }
}

} // namespace
