/*
 * Tests `Task`, a handle to a body that runs on the main run loop, either after a delay
 * (`sleepThen`) or in main-queue order (`Task::main`). Copies of a handle refer to the same task,
 * so cancelling one copy, even from another thread, affects the task. While a body runs,
 * `Task::current()` yields its handle; outside any body it is `nullopt`. Cancelling a sleeping
 * task removes its pending work and its body never runs, whereas a main task cancelled before it
 * starts still runs and can see the cancellation.
 */
#include "tests/dispatch/DispatchTestSupport.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Task.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dispatch::testing {
namespace {

using TaskTest = DispatchTest;

TEST_F(TaskTest, SleepThenRunsTheBodyOnceTheDelayHasPassed) {
    std::optional<Duration> ranAfter;
    // `seconds(0.5)` is 500 ms.
    const Task task = Task::sleepThen(seconds(0.5), [&] {
        EXPECT_TRUE(isMainThread());
        ranAfter = ContinuousClock::now() - start();
    });
    ContinuousClock::advance(499ms);
    EXPECT_FALSE(ranAfter);
    EXPECT_FALSE(task.isFinished());
    // The body runs at exactly 500 ms on the main thread and leaves the task finished but not
    // cancelled.
    ContinuousClock::advance(1ms);
    EXPECT_EQ(ranAfter, 500ms);
    EXPECT_TRUE(task.isFinished());
    EXPECT_FALSE(task.isCancelled());
}

TEST_F(TaskTest, CancelledBeforeItsDeadlineTheBodyNeverRuns) {
    bool ran = false;
    const Task task = Task::sleepThen(1s, [&] { ran = true; });
    ContinuousClock::advance(900ms);
    // Cancelling at 900 ms marks the task both cancelled and finished.
    task.cancel();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u); // the sleep ends at once
    ContinuousClock::advance(5s);
    EXPECT_FALSE(ran);
}

TEST_F(TaskTest, CancelFromAnotherThreadIsSafe) {
    bool ran = false;
    const Task task = Task::sleepThen(1s, [&] { ran = true; });
    // The thread captures a copy of the handle, and cancelling that copy stops the task shared
    // with `task`.
    std::thread([task] { task.cancel(); }).join();
    ContinuousClock::advance(2s);
    EXPECT_FALSE(ran);
}

// Both tasks fall due at 1 s and run in creation order within one advance, so "first" cancels
// "second" before its turn.
TEST_F(TaskTest, TaskDueAtTheSameInstantCanBeCancelledByAnEarlierOne) {
    std::vector<std::string> ran;
    std::optional<Task> second;
    const Task first = Task::sleepThen(1s, [&] {
        ran.push_back("first");
        second->cancel();
    });
    second = Task::sleepThen(1s, [&] { ran.push_back("second"); });
    ContinuousClock::advance(1s);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

TEST_F(TaskTest, DroppingTheHandleDoesNotCancel) {
    bool ran = false;
    // The returned handle is discarded at once, yet the task still runs.
    Task::sleepThen(100ms, [&] { ran = true; });
    ContinuousClock::advance(100ms);
    EXPECT_TRUE(ran);
}

// `Task::main` queues behind items posted before it and ahead of those posted after.
TEST_F(TaskTest, MainTaskRunsInQueueOrderAndKnowsItIsCurrent) {
    std::vector<std::string> ran;
    DispatchQueue::main().async([&] { ran.push_back("queued before"); });
    std::optional<Task> seenInside;
    const Task task = Task::main([&] {
        ran.push_back("task");
        seenInside = Task::current();
    });
    DispatchQueue::main().async([&] { ran.push_back("queued after"); });
    EXPECT_EQ(Task::current(), std::nullopt);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"queued before", "task", "queued after"}));
    // The handle seen inside the body compares equal to the one returned.
    EXPECT_EQ(seenInside, task);
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(Task::current(), std::nullopt);
}

TEST_F(TaskTest, MainTaskCancelledBeforeStartingRunsAndSeesTheCancellation) {
    std::optional<bool> sawCancelled;
    // Inside the body `Task::current()` is not empty, so dereferencing it is valid here.
    const Task task = Task::main([&] { sawCancelled = Task::current()->isCancelled(); });
    task.cancel();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(sawCancelled, true);
}

TEST_F(TaskTest, BodyCanCancelItsOwnTaskAndStartAnother) {
    // The shape of a debounce step followed by a throttle step.
    std::vector<Duration> steps;
    std::optional<Task> pending;
    pending = Task::sleepThen(500ms, [&] {
        steps.push_back(ContinuousClock::now() - start());
        // Cancelling through `Task::current()` is visible through `pending`, the other handle to
        // the same task.
        Task::current()->cancel();
        EXPECT_TRUE(pending->isCancelled());
        // The replacement is scheduled at 500 + 250 = 750 ms, still inside the one-second advance;
        // `pending` now refers to it.
        pending = Task::sleepThen(250ms, [&] { steps.push_back(ContinuousClock::now() - start()); });
    });
    ContinuousClock::advance(1s);
    EXPECT_EQ(steps, (std::vector<Duration>{500ms, 750ms}));
    EXPECT_TRUE(pending->isFinished());
}

TEST_F(TaskTest, ThrowingBodyStillFinishesTheTask) {
    const Task task = Task::sleepThen(0ms, [] { throw std::runtime_error("task failed"); });
    ::testing::internal::CaptureStderr();
    // A zero delay is due now, so an advance of zero runs the throwing body.
    ContinuousClock::advance(0ms);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(task.isFinished());
    // The throw still leaves the task finished and `Task::current()` cleared.
    EXPECT_EQ(Task::current(), std::nullopt);
}

} // namespace
} // namespace dispatch::testing
