/*
 * Exercises Timer against the main run loop. Most cases move ContinuousClock forward by hand and
 * then check which firings took place. The last two switch the clock to real time and run the loop
 * until a timer block stops it.
 */
#include "tests/dispatch/DispatchTestSupport.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Timer.h"

#include <string>
#include <thread>
#include <vector>

namespace dispatch::testing {
namespace {

using TimerTest = DispatchTest;

TEST_F(TimerTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    std::vector<Duration> firedAt;
    auto timer = Timer::scheduled(1s, true, [&] { firedAt.push_back(ContinuousClock::now() - start()); });
    EXPECT_TRUE(timer->isValid());

    // 3500ms covers three whole intervals, so firings land at 1s, 2s and 3s; the fourth, due at
    // 4s, is not yet reached.
    ContinuousClock::advance(3500ms);
    EXPECT_EQ(firedAt, (std::vector<Duration>{1s, 2s, 3s}));

    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    ContinuousClock::advance(5s);
    EXPECT_EQ(firedAt.size(), 3u);
    // Once invalidated, the timer leaves nothing queued on the main run loop.
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
}

TEST_F(TimerTest, OneShotTimerFiresOnceEvenWithoutAHandle) {
    int fired = 0;
    // The returned shared handle is dropped at once, so only the weak one remains.
    std::weak_ptr<Timer> weak = Timer::scheduled(250ms, false, [&] { ++fired; });
    EXPECT_FALSE(weak.expired()); // the run loop keeps it

    ContinuousClock::advance(249ms);
    EXPECT_EQ(fired, 0);
    // Even a 10s jump fires a one-shot timer once, and after that firing the run loop lets it go.
    ContinuousClock::advance(10s);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, BlockCanInvalidateItsOwnTimer) {
    int fired = 0;
    // This block overload receives the firing Timer itself, so it can invalidate from inside.
    auto timer = Timer::scheduled(100ms, true, [&](Timer& self) {
        if (++fired == 2)
            self.invalidate();
    });
    // 1s would allow ten 100ms firings; invalidating on the second one stops the count at 2.
    ContinuousClock::advance(1s);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, InvalidateFromAnotherThreadPreventsFiring) {
    int fired = 0;
    auto timer = Timer::scheduled(1s, false, [&] { ++fired; });
    // join() makes the invalidation finish before the clock moves.
    std::thread([timer] { timer->invalidate(); }).join();
    ContinuousClock::advance(2s);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, TinyRepeatIntervalIsClamped) {
    int fired = 0;
    auto timer = Timer::scheduled(Duration::zero(), true, [&] { ++fired; });
    EXPECT_EQ(timer->interval(), Timer::minimumRepeatInterval);
    // Three clamped intervals give exactly three firings.
    ContinuousClock::advance(Timer::minimumRepeatInterval * 3);
    EXPECT_EQ(fired, 3);
    timer->invalidate();
}

TEST_F(TimerTest, RepeatingTimerFiresOnRealTime) {
    ContinuousClock::useRealTime();
    int fired = 0;
    const Instant begun = ContinuousClock::now();
    auto timer = Timer::scheduled(5ms, true, [&] {
        if (++fired == 3)
            RunLoop::main().stop();
    });
    Watchdog watchdog;
    RunLoop::main().run();
    timer->invalidate();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(fired, 3);
    // Three 5ms intervals take at least 15ms of real time.
    EXPECT_GE(ContinuousClock::now() - begun, 15ms);
}

// A block that takes longer than the interval must still leave the main thread a turn at the
// window system's events between its firings.
TEST_F(TimerTest, ASlowRepeatingBlockLeavesTheIdleHandlerATurnBetweenFirings) {
    ContinuousClock::useRealTime();
    std::vector<char> turns; // 'f' for a firing, 'i' for a turn of the idle handler
    RunLoop::main().setIdleHandler([&](Duration) { turns.push_back('i'); }, [] {});
    int fired = 0;
    auto timer = Timer::scheduled(10ms, true, [&] {
        turns.push_back('f');
        // Sleeping 15ms outlasts the 10ms interval, so the next firing is already due when the
        // block returns.
        std::this_thread::sleep_for(15ms);
        if (++fired == 5)
            RunLoop::main().stop();
    });
    Watchdog watchdog;
    RunLoop::main().run();
    timer->invalidate();
    RunLoop::main().clearIdleHandler();
    EXPECT_FALSE(watchdog.fired());
    ASSERT_EQ(fired, 5);
    const std::string order(turns.begin(), turns.end());
    // "ff" would be two firings with no idle turn between them; the message shows the sequence
    // from the first firing on.
    EXPECT_EQ(order.find("ff"), std::string::npos) << order.substr(order.find('f'));
}

} // namespace
} // namespace dispatch::testing
