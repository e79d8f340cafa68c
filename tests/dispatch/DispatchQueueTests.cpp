/*
 * Tests `DispatchQueue`: the main queue feeds `RunLoop::main()` on the process main thread, and
 * the global queues run on `WorkerPool::shared()` threads. Each test starts on a frozen virtual
 * clock, so delayed items on either side wait for `ContinuousClock::advance`. Tests that switch to
 * real time exercise actual waits instead. Tests that call `run()` end it by posting
 * `RunLoop::main().stop()`, and a `Watchdog` stops the loop after a limit if that stop never
 * comes.
 */
#include "tests/dispatch/DispatchTestSupport.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/WorkerPool.h"

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dispatch::testing {
namespace {

using DispatchQueueTest = DispatchTest;

TEST_F(DispatchQueueTest, MainQueueRunsItemsInSubmissionOrder) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        DispatchQueue::main().async([&order, i] {
            order.push_back(i);
            // Work posted by work goes behind everything already queued.
            if (i == 0)
                DispatchQueue::main().async([&order] { order.push_back(100); });
        });
    }
    // Returns true because items ran; the drain also reaches item 100, posted while it was
    // running.
    EXPECT_TRUE(RunLoop::main().runUntilIdle());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 100}));
    // The second drain finds nothing and reports false.
    EXPECT_FALSE(RunLoop::main().runUntilIdle());
}

// Items sharing a deadline keep their submission order, so "b1" runs before "b2".
TEST_F(DispatchQueueTest, AsyncAfterRunsByDeadlineThenSubmissionOrder) {
    const struct {
        const char* name;
        Duration delay;
    } items[] = {
        {"c", 300ms},  {"a", 100ms},      {"b1", 200ms}, {"now", 0ms},
        {"b2", 200ms}, {"negative", -5s}, {"d", 301ms},
    };
    std::vector<std::string> order;
    for (const auto& item : items)
        DispatchQueue::main().asyncAfter(item.delay, [&order, name = item.name] { order.push_back(name); });

    EXPECT_TRUE(RunLoop::main().runUntilIdle());
    // Only the zero and negative delays are due on the frozen clock. "negative" does not jump
    // ahead of "now", which was submitted before it.
    EXPECT_EQ(order, (std::vector<std::string>{"now", "negative"}));
    ContinuousClock::advance(300ms);
    // "c", due exactly at 300 ms, is included; "d" at 301 ms needs one more millisecond.
    EXPECT_EQ(order, (std::vector<std::string>{"now", "negative", "a", "b1", "b2", "c"}));
    ContinuousClock::advance(1ms);
    EXPECT_EQ(order.back(), "d");
}

// Both a `std::exception` and a thrown non-exception value are caught, and the third item still
// runs. Only the standard exception's message is checked in the captured stderr.
TEST_F(DispatchQueueTest, ExceptionInAnItemDoesNotStopTheQueue) {
    int ran = 0;
    DispatchQueue::main().async([] { throw std::runtime_error("faulty item"); });
    DispatchQueue::main().async([] { throw 42; });
    DispatchQueue::main().async([&] { ++ran; });
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(RunLoop::main().runUntilIdle());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, 1);
    EXPECT_NE(log.find("faulty item"), std::string::npos) << log;
}

TEST_F(DispatchQueueTest, MainThreadIsTheProcessMainThread) {
    EXPECT_TRUE(isMainThread());
    bool onOtherThread = true;
    // A freshly made `std::thread` is not the main thread.
    std::thread([&] { onOtherThread = isMainThread(); }).join();
    EXPECT_FALSE(onOtherThread);
}

TEST_F(DispatchQueueTest, GlobalQueueRunsOffTheMainThreadAndPostsBackToMain) {
    std::atomic<bool> workerWasMain{true};
    std::atomic<bool> workerWasPoolThread{false};
    bool resultOnMain = false;
    int result = 0;
    DispatchQueue::global(QoS::background).async([&] {
        workerWasMain = isMainThread();
        workerWasPoolThread = WorkerPool::isWorkerThread();
        // `computed` is captured by value into the main-queue item, so the result does not depend
        // on the worker lambda's locals.
        const int computed = 6 * 7;
        DispatchQueue::main().async([&, computed] {
            resultOnMain = isMainThread();
            result = computed;
            RunLoop::main().stop();
        });
    });
    Watchdog watchdog;
    RunLoop::main().run();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_FALSE(workerWasMain);
    EXPECT_TRUE(workerWasPoolThread);
    EXPECT_TRUE(resultOnMain);
    EXPECT_EQ(result, 42);
}

TEST_F(DispatchQueueTest, GlobalAsyncAfterWaitsForVirtualTime) {
    // The promise is held through a `shared_ptr` so the worker's copy of the lambda keeps its own
    // reference to it.
    auto ranAt = std::make_shared<std::promise<Instant>>();
    DispatchQueue::global().asyncAfter(1s, [ranAt] { ranAt->set_value(ContinuousClock::now()); });
    // The pool holds delayed global work until the clock reaches its deadline and reports that
    // deadline meanwhile.
    EXPECT_EQ(WorkerPool::shared().nextDelayedDeadline(), start() + 1s);

    ContinuousClock::advance(999ms);
    EXPECT_EQ(WorkerPool::shared().nextDelayedDeadline(), start() + 1s);

    ContinuousClock::advance(1ms);
    // Reaching the deadline releases the item to a worker, and no delayed deadline remains.
    EXPECT_EQ(WorkerPool::shared().nextDelayedDeadline(), std::nullopt);
    auto future = ranAt->get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    // The item still runs on a worker, hence the wait on the future; it reads exactly the deadline
    // because virtual time stays frozen.
    EXPECT_EQ(future.get(), start() + 1s);
}

// Twenty items spread four per level over the five QoS levels, plus one delayed item.
TEST_F(DispatchQueueTest, WaitingForTheGlobalQueuesCoversEveryLevelButNotFutureWork) {
    std::atomic<int> done{0};
    const QoS levels[] = {QoS::background, QoS::utility, QoS::defaultQoS, QoS::userInitiated,
                          QoS::userInteractive};
    for (int i = 0; i < 20; ++i) {
        DispatchQueue::global(levels[i % 5]).async([&done] {
            std::this_thread::sleep_for(1ms);
            ++done;
        });
    }
    auto delayedRan = std::make_shared<std::atomic<bool>>(false);
    DispatchQueue::global().asyncAfter(1s, [delayedRan] { *delayedRan = true; });

    // `waitUntilIdle` returns once all immediate work at every level has finished, without waiting
    // for the item due in a second.
    ASSERT_TRUE(WorkerPool::shared().waitUntilIdle(10s));
    EXPECT_EQ(done.load(), 20);
    EXPECT_FALSE(delayedRan->load());
    ContinuousClock::advance(1s);
    ASSERT_TRUE(WorkerPool::shared().waitUntilIdle(10s));
    EXPECT_TRUE(delayedRan->load());
}

TEST_F(DispatchQueueTest, GlobalAsyncAfterFiresOnRealTime) {
    ContinuousClock::useRealTime();
    auto ran = std::make_shared<std::promise<void>>();
    const Instant submitted = ContinuousClock::now();
    DispatchQueue::global(QoS::utility).asyncAfter(20ms, [ran] { ran->set_value(); });
    auto future = ran->get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    // On real time, a global delayed item fires no earlier than its delay.
    EXPECT_GE(ContinuousClock::now() - submitted, 20ms);
}

// Eight producer threads post 2000 items each to the main queue at once, and the loop checks that
// each producer's items arrive in order.
TEST_F(DispatchQueueTest, ManyThreadsPostingToMainIsSafeAndKeepsEachThreadsOrder) {
    ContinuousClock::useRealTime();
    constexpr int threadCount = 8;
    constexpr int itemsPerThread = 2000;
    std::vector<int> lastSeen(threadCount, -1);
    int total = 0;
    bool allOnMain = true;
    bool inOrder = true;

    std::vector<std::thread> producers;
    for (int t = 0; t < threadCount; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < itemsPerThread; ++i) {
                DispatchQueue::main().async([&, t, i] {
                    allOnMain = allOnMain && isMainThread();
                    // Holds only if item i of thread t follows item i-1 of that thread, with -1 as
                    // the seed.
                    inOrder = inOrder && lastSeen[t] == i - 1;
                    lastSeen[t] = i;
                    // The 16000th item stops the loop.
                    if (++total == threadCount * itemsPerThread)
                        RunLoop::main().stop();
                });
                // `wakeUp` is called at i = 0, 256, …, 1792, eight times per producer.
                if (i % 256 == 0)
                    RunLoop::main().wakeUp();
            }
        });
    }
    Watchdog watchdog(30s);
    RunLoop::main().run();
    // Producers are joined after `run` returns; by then every item has run, so each producer has
    // finished posting.
    for (auto& producer : producers)
        producer.join();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(total, threadCount * itemsPerThread);
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(inOrder);
}

} // namespace
} // namespace dispatch::testing
