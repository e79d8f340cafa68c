#include "tests/dispatch/DispatchTestSupport.h"

#include "platform/dispatch/DispatchQueue.h"

#include <condition_variable>
#include <mutex>
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <functional>
#include <vector>

namespace dispatch::testing {
namespace {

using RunLoopTest = DispatchTest;

TEST_F(RunLoopTest, RunUntilIdleReportsWhetherAnythingRan) {
    EXPECT_FALSE(RunLoop::main().runUntilIdle());
    DispatchQueue::main().asyncAfter(1s, [] {});
    EXPECT_FALSE(RunLoop::main().runUntilIdle()); // not due on the frozen clock
    DispatchQueue::main().async([] {});
    EXPECT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(RunLoop::main().pendingCount(), 1u);
}

TEST_F(RunLoopTest, CancelledWorkNeverRuns) {
    bool ran = false;
    const WorkToken token = RunLoop::main().schedule(start() + 1s, [&] { ran = true; });
    EXPECT_EQ(RunLoop::main().nextDeadline(), start() + 1s);
    EXPECT_TRUE(RunLoop::main().cancel(token));
    EXPECT_FALSE(RunLoop::main().cancel(token));
    ContinuousClock::advance(2s);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, StopFromAnotherThreadEndsRunOnRealTime) {
    ContinuousClock::useRealTime();
    std::atomic<bool> delayedRan{false};
    DispatchQueue::main().asyncAfter(20ms, [&] { delayedRan = true; });
    std::thread stopper([&] {
        // Stop only once the delayed item has run, which shows the loop woke at its deadline.
        const auto giveUpAt = std::chrono::steady_clock::now() + 10s;
        while (!delayedRan.load() && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for(1ms);
        RunLoop::main().stop();
    });
    RunLoop::main().run();
    stopper.join();
    EXPECT_TRUE(delayedRan.load());
    EXPECT_FALSE(RunLoop::main().isRunning());
}

TEST_F(RunLoopTest, NothingRunsAfterStopUntilTheLoopRunsAgain) {
    std::vector<std::string> ran;
    DispatchQueue::main().async([&] {
        ran.push_back("stopper");
        RunLoop::main().stop();
    });
    DispatchQueue::main().async([&] { ran.push_back("after stop"); });
    Watchdog watchdog;
    RunLoop::main().run();
    EXPECT_EQ(ran, std::vector<std::string>{"stopper"});
    EXPECT_EQ(RunLoop::main().pendingCount(), 1u);

    DispatchQueue::main().async([] { RunLoop::main().stop(); });
    RunLoop::main().run();
    EXPECT_EQ(ran, (std::vector<std::string>{"stopper", "after stop"}));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(RunLoopTest, StopEndsOnlyTheInnermostRun) {
    std::vector<std::string> ran;
    DispatchQueue::main().async([&] {
        ran.push_back("outer item");
        DispatchQueue::main().async([&] {
            ran.push_back("inner item");
            RunLoop::main().stop();
        });
        RunLoop::main().run(); // a modal loop
        ran.push_back("inner loop returned");
        DispatchQueue::main().async([&] {
            ran.push_back("outer again");
            RunLoop::main().stop();
        });
    });
    Watchdog watchdog;
    RunLoop::main().run();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(ran,
              (std::vector<std::string>{"outer item", "inner item", "inner loop returned", "outer again"}));
}

TEST_F(RunLoopTest, StopWithoutARunningLoopIsIgnored) {
    RunLoop::main().stop();
    bool ran = false;
    DispatchQueue::main().async([&] {
        ran = true;
        RunLoop::main().stop();
    });
    Watchdog watchdog;
    RunLoop::main().run();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(RunLoopTest, RunForReturnsAfterTheDurationOnRealTime) {
    ContinuousClock::useRealTime();
    int ran = 0;
    DispatchQueue::main().asyncAfter(5ms, [&] { ++ran; });
    DispatchQueue::main().asyncAfter(10min, [&] { ++ran; });
    const Instant before = ContinuousClock::now();
    RunLoop::main().runFor(30ms);
    EXPECT_GE(ContinuousClock::now() - before, 30ms);
    EXPECT_EQ(ran, 1);
}

// A stand-in for a window system: waits on its own condition variable until the timeout or
// until its wake hook is called, as SDL_WaitEventTimeout with a pushed user event would.
class FakeEventSource {
  public:
    void install() {
        RunLoop::main().setIdleHandler([this](Duration maxWait) { wait(maxWait); }, [this] { wake(); });
    }
    void wait(Duration maxWait) {
        std::unique_lock lock(mutex_);
        waits_.push_back(maxWait);
        condition_.wait_for(lock, maxWait, [this] { return woken_; });
        woken_ = false;
    }
    void wake() {
        std::lock_guard lock(mutex_);
        woken_ = true;
        ++wakes_;
        condition_.notify_all();
    }
    std::vector<Duration> waits() const {
        std::lock_guard lock(mutex_);
        return waits_;
    }
    int wakes() const {
        std::lock_guard lock(mutex_);
        return wakes_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable condition_;
    bool woken_ = false;
    int wakes_ = 0;
    std::vector<Duration> waits_;
};

TEST_F(RunLoopTest, IdleHandlerWaitsUntilTheNextDeadlineAndIsWokenByNewWork) {
    ContinuousClock::useRealTime();
    FakeEventSource events;
    events.install();
    std::atomic<bool> timedRan{false};
    DispatchQueue::main().asyncAfter(50ms, [&] { timedRan = true; });

    std::thread poster([&] {
        const auto giveUpAt = std::chrono::steady_clock::now() + 10s;
        while (!timedRan.load() && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for(1ms);
        // Once idle with nothing pending the loop waits its longest, and only the wake hook can
        // end that wait.
        auto waitingLongest = [&] {
            const auto waits = events.waits();
            return !waits.empty() && waits.back() == RunLoop::longestWait;
        };
        while (!waitingLongest() && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for(1ms);
        DispatchQueue::main().async([] { RunLoop::main().stop(); });
    });
    Watchdog watchdog;
    RunLoop::main().run();
    poster.join();
    RunLoop::main().clearIdleHandler();

    EXPECT_FALSE(watchdog.fired());
    EXPECT_TRUE(timedRan.load());
    const auto waits = events.waits();
    ASSERT_GE(waits.size(), 2u);
    EXPECT_LE(waits.front(), 50ms);
    EXPECT_GT(waits.front(), 0ms);
    EXPECT_EQ(waits.back(), RunLoop::longestWait);
    EXPECT_GE(events.wakes(), 1);
}

// Work that is always due again by the time it ends (the frames of an animation that take longer
// than their interval) still lets the idle handler read events after each busy spell; work posted
// for now, which events read earlier brought about, always runs before the next read.
TEST_F(RunLoopTest, EventsAreReadDuringWorkThatKeepsFallingDueButNotBeforePostedWorkHasRun) {
    ContinuousClock::useRealTime();
    std::vector<char> turns; // 'd' a deadline's work, 'p' posted work, 'i' the idle handler
    RunLoop::main().setIdleHandler([&](Duration) { turns.push_back('i'); }, [] {});
    // Then a chain of posted work as long as several busy spells.
    int links = 0;
    std::function<void()> link = [&] {
        turns.push_back('p');
        std::this_thread::sleep_for(10ms);
        if (++links < 16)
            DispatchQueue::main().async(link);
        else
            RunLoop::main().stop();
    };
    int frames = 0;
    std::function<void()> frame = [&] {
        turns.push_back('d');
        std::this_thread::sleep_for(10ms);
        if (++frames == 30)
            DispatchQueue::main().async(link);
        else
            RunLoop::main().schedule(ContinuousClock::now() - 1ms, frame);
    };
    DispatchQueue::main().asyncAfter(1ms, frame);
    Watchdog watchdog;
    RunLoop::main().run();
    RunLoop::main().clearIdleHandler();
    EXPECT_FALSE(watchdog.fired());
    const std::string order(turns.begin(), turns.end());
    const std::string framesRun = order.substr(order.find('d'), order.rfind('d') - order.find('d'));
    EXPECT_GE(std::count(framesRun.begin(), framesRun.end(), 'i'), 3) << order;
    EXPECT_EQ(framesRun.find("dddddd"), std::string::npos) << "more than a busy spell without events: " << order;
    const std::string chainRun = order.substr(order.find('p'));
    EXPECT_EQ(chainRun, std::string(16, 'p')) << "events read while posted work was pending: " << order;
}

} // namespace
} // namespace dispatch::testing
