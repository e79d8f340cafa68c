/*
 * Checks the duration helpers, the saturating `Instant` arithmetic and the virtual and real modes
 * of `ContinuousClock`, together with the main run loop and the worker pool. Each `ClockTest`
 * starts on a frozen virtual clock at `virtualStart`, so time moves only through `advance`.
 * `advance` runs main-queue work that falls due inside its window, including work that earlier
 * items schedule during that window. The last test manages `VirtualTimeScope` directly and checks
 * that leaving it drops leftover work and returns the clock to real time.
 */
#include "tests/dispatch/DispatchTestSupport.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/WorkerPool.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace dispatch::testing {
namespace {

using ClockTest = DispatchTest;

// `seconds` clamps instead of wrapping: NaN gives zero, infinity gives `Duration::max()`, and
// -1e300 lies far below the range and lands on `Duration::min()`.
TEST(SecondsTest, ConvertsAndSaturates) {
    const struct {
        double input;
        Duration expected;
    } cases[] = {
        {0.0, Duration::zero()},
        {0.5, 500ms},
        {1e-9, 1ns},
        {-0.25, -250ms},
        {std::nan(""), Duration::zero()},
        {std::numeric_limits<double>::infinity(), Duration::max()},
        {-1e300, Duration::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seconds(c.input), c.expected) << "input " << c.input;
    // `toSeconds` goes the other way: 1500 ms gives 1.5.
    EXPECT_DOUBLE_EQ(toSeconds(1500ms), 1.5);
}

TEST(InstantTest, ArithmeticSaturatesInsteadOfOverflowing) {
    // `near` lies one second below the largest representable instant, so adding an hour would
    // overflow; the sum clamps to `distantFuture`.
    const Instant near{Duration::max() - 1s};
    EXPECT_EQ(near + 1h, Instant::distantFuture());
    // Subtracting the most negative duration means adding a value larger than `Duration::max()`,
    // which also clamps.
    EXPECT_EQ(Instant{} - Duration::min(), Instant::distantFuture());
    EXPECT_EQ(Instant::distantFuture() - Instant{Duration::min()}, Duration::max());
    EXPECT_EQ(Instant{5s} - Instant{2s}, 3s);
    EXPECT_LT(Instant{1s}, Instant{2s});
    std::ostringstream text;
    // An instant streams as seconds with an " s" suffix.
    text << Instant{1500ms};
    EXPECT_EQ(text.str(), "1.5 s");
}

TEST_F(ClockTest, VirtualTimeStandsStillUntilAdvanced) {
    EXPECT_TRUE(ContinuousClock::isVirtual());
    EXPECT_EQ(ContinuousClock::now(), start());
    std::this_thread::sleep_for(2ms);
    EXPECT_EQ(ContinuousClock::now(), start());
    ContinuousClock::advance(1500ms);
    EXPECT_EQ(ContinuousClock::now(), start() + 1500ms);
    ContinuousClock::advance(-1s); // time never runs backwards
    EXPECT_EQ(ContinuousClock::now(), start() + 1500ms);
    // `useVirtualTime` resets the clock to the start instant, undoing the earlier 1.5 s advance.
    ContinuousClock::useVirtualTime();
    EXPECT_EQ(ContinuousClock::now(), start());
}

TEST_F(ClockTest, RealTimeMovesForward) {
    ContinuousClock::useRealTime();
    EXPECT_FALSE(ContinuousClock::isVirtual());
    const Instant before = ContinuousClock::now();
    std::this_thread::sleep_for(2ms);
    // In real mode the clock reads at least the slept time later.
    EXPECT_GE(ContinuousClock::now() - before, 2ms);
}

// Trace for `advance(2s)`: "first" runs at 1 s, and the item it posts for now also runs at 1 s.
// The half-second item runs at 1.5 s. From there a 500 ms delay ends exactly at 2 s, which counts
// as inside the window, while 501 ms ends at 2.001 s and stays pending. "beyond" is due at 3 s.
TEST_F(ClockTest, AdvanceRunsWorkScheduledInsideTheWindowButNotBeyondIt) {
    std::vector<std::pair<std::string, Duration>> ran; // name, time since start when it ran
    auto record = [&](std::string name) {
        ran.emplace_back(std::move(name), ContinuousClock::now() - start());
    };

    DispatchQueue::main().asyncAfter(1s, [&] {
        record("first");
        DispatchQueue::main().async([&] { record("posted by first"); });
        DispatchQueue::main().asyncAfter(500ms, [&] {
            record("half a second after first");
            DispatchQueue::main().asyncAfter(500ms, [&] { record("at the window's end"); });
            DispatchQueue::main().asyncAfter(501ms, [&] { record("just beyond"); });
        });
        DispatchQueue::main().asyncAfter(2s, [&] { record("beyond"); });
    });

    ContinuousClock::advance(2s);
    const std::vector<std::pair<std::string, Duration>> expected{
        {"first", 1s},
        {"posted by first", 1s},
        {"half a second after first", 1500ms},
        {"at the window's end", 2s},
    };
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(ContinuousClock::now(), start() + 2s);
    // The two pending items are "just beyond" and "beyond".
    EXPECT_EQ(RunLoop::main().pendingCount(), 2u);

    ContinuousClock::advance(1s);
    ASSERT_EQ(ran.size(), 6u);
    // The next advance runs each item with the clock at that item's own deadline, 2001 ms rather
    // than the window's end.
    EXPECT_EQ(ran[4], (std::pair<std::string, Duration>{"just beyond", 2001ms}));
    EXPECT_EQ(ran[5], (std::pair<std::string, Duration>{"beyond", 3s}));
}

// An advance of zero still drains work due now, but a 1 ns delay is not yet due.
TEST_F(ClockTest, AdvanceByZeroRunsOnlyWorkDueNow) {
    int immediate = 0;
    int delayed = 0;
    DispatchQueue::main().async([&] { ++immediate; });
    DispatchQueue::main().asyncAfter(1ns, [&] { ++delayed; });
    ContinuousClock::advance(Duration::zero());
    EXPECT_EQ(immediate, 1);
    EXPECT_EQ(delayed, 0);
    ContinuousClock::advance(1ns);
    EXPECT_EQ(delayed, 1);
}

TEST_F(ClockTest, SwitchingModesKeepsRemainingDelays) {
    bool ran = false;
    DispatchQueue::main().asyncAfter(2s, [&] { ran = true; });
    ContinuousClock::advance(500ms);
    ContinuousClock::useRealTime();
    ContinuousClock::useVirtualTime(); // back to the start instant, 1.5 s (less a hair) remaining
    // The 1.4 s step falls short of the remaining delay, and the extra 0.1 s reaches it.
    ContinuousClock::advance(1400ms);
    EXPECT_FALSE(ran);
    ContinuousClock::advance(100ms);
    EXPECT_TRUE(ran);
}

// Uses no fixture, so entering and leaving the scope is under the test's control.
TEST(VirtualTimeScopeTest, DropsLeftoversAndReturnsToRealTime) {
    bool ran = false;
    {
        VirtualTimeScope scope;
        EXPECT_TRUE(ContinuousClock::isVirtual());
        DispatchQueue::main().asyncAfter(1s, [&] { ran = true; });
        DispatchQueue::global().asyncAfter(1s, [&] { ran = true; });
    }
    EXPECT_FALSE(ContinuousClock::isVirtual());
    // Both the main loop's queue and the pool's delayed work are emptied when the scope ends.
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
    EXPECT_EQ(WorkerPool::shared().nextDelayedDeadline(), std::nullopt);
    {
        VirtualTimeScope scope;
        // A new scope starts again at `virtualStart`, and advancing 2 s past the dropped 1 s items
        // shows they are gone.
        EXPECT_EQ(ContinuousClock::now(), ContinuousClock::virtualStart);
        ContinuousClock::advance(2s);
    }
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace dispatch::testing
