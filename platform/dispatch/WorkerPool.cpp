/*
 * Backs the global queues with a fixed set of threads, started lazily on the first submission.
 * Ready work waits in one FIFO deque per QoS level, and delayed work waits in a map keyed by
 * deadline and sequence number. On real time each worker moves due delayed items to the ready
 * deques itself, while on virtual time only `releaseDue` does so. Workers take the highest
 * non-empty level, run the item without the lock, and signal `idleCondition_` when nothing is
 * ready or running, which `waitUntilIdle` waits for.
 */
#include "platform/dispatch/WorkerPool.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/WorkItem.h"

#include <algorithm>

namespace dispatch {

namespace {

// Each worker sets this once at the start of its loop, so it stays false on every other thread.
thread_local bool onWorkerThread = false;

// QoS values above `userInteractive` are clamped into its level.
std::size_t levelOf(QoS qos) {
    const auto level = static_cast<std::size_t>(qos);
    return std::min<std::size_t>(level, static_cast<std::size_t>(QoS::userInteractive));
}

} // namespace

WorkerPool& WorkerPool::shared() {
    // Never destroyed: its threads outlive static destruction at exit.
    static WorkerPool* const pool = new WorkerPool;
    return *pool;
}

// `hardware_concurrency()` may return 0 when it cannot tell, and the clamp then gives 2; with 16
// cores it gives 4.
WorkerPool::WorkerPool() : threadCount_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4)) {}

// Runs under `mutex_`, so only the first submitter starts threads. The threads capture `this`,
// which `shared()` never destroys.
void WorkerPool::startWorkersLocked() {
    if (!workers_.empty())
        return;
    for (std::size_t i = 0; i < threadCount_; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

void WorkerPool::submit(QoS qos, std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        startWorkersLocked();
        ready_[levelOf(qos)].push_back(std::move(work));
    }
    // A single new ready item needs only one worker.
    condition_.notify_one();
}

void WorkerPool::submitAt(Instant deadline, QoS qos, std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        startWorkersLocked();
        // The sequence number keeps items with equal deadlines in submission order.
        delayed_.emplace(std::pair{deadline, nextSequence_++}, Delayed{qos, std::move(work)});
    }
    // Every worker re-evaluates its sleep, as the new deadline may be the earliest.
    condition_.notify_all();
}

void WorkerPool::releaseDue(Instant now) {
    {
        std::lock_guard lock(mutex_);
        releaseDueLocked(now);
    }
    condition_.notify_all();
}

void WorkerPool::releaseDueLocked(Instant now) {
    // The map is ordered by deadline, so the loop stops at the first item not yet due. With
    // deadlines 5, 5 and 9 and `now` at 6, the two items due at 5 move in submission order.
    while (!delayed_.empty() && delayed_.begin()->first.first <= now) {
        auto node = delayed_.extract(delayed_.begin());
        ready_[levelOf(node.mapped().qos)].push_back(std::move(node.mapped().work));
    }
}

std::optional<Instant> WorkerPool::nextDelayedDeadline() const {
    std::lock_guard lock(mutex_);
    if (delayed_.empty())
        return std::nullopt;
    return delayed_.begin()->first.first;
}

void WorkerPool::discardDelayed() {
    std::unique_lock lock(mutex_);
    // The moved-out map is destroyed when the function returns, after the unlock, so the captures'
    // destructors run without `mutex_` held. `clear()` then guarantees that the moved-from map is
    // empty.
    auto discarded = std::move(delayed_);
    delayed_.clear();
    lock.unlock();
}

void WorkerPool::shiftDeadlines(Duration shift) {
    {
        std::lock_guard lock(mutex_);
        // Map keys are const, so the map is rebuilt; keeping each sequence number preserves the
        // order among equal deadlines.
        std::map<std::pair<Instant, std::uint64_t>, Delayed> shifted;
        for (auto& [key, item] : delayed_)
            shifted.emplace(std::pair{key.first + shift, key.second}, std::move(item));
        delayed_ = std::move(shifted);
    }
    condition_.notify_all();
}

bool WorkerPool::isIdleLocked() const {
    // Delayed items that are not due yet do not count against idleness.
    return running_ == 0 &&
           std::all_of(ready_.begin(), ready_.end(), [](const auto& level) { return level.empty(); });
}

bool WorkerPool::waitUntilIdle(Duration timeout) {
    std::unique_lock lock(mutex_);
    // With a predicate, `wait_for` returns the predicate's last value. A negative timeout becomes
    // zero, which checks idleness once without waiting.
    return idleCondition_.wait_for(lock, std::clamp(timeout, Duration::zero(), RunLoop::longestWait),
                                   [this] { return isIdleLocked(); });
}

std::size_t WorkerPool::threadCount() const {
    return threadCount_;
}

bool WorkerPool::isWorkerThread() {
    return onWorkerThread;
}

std::optional<std::function<void()>> WorkerPool::takeReadyLocked() {
    // Iterating in reverse takes the highest level first.
    for (auto level = ready_.rbegin(); level != ready_.rend(); ++level) {
        if (!level->empty()) {
            auto work = std::move(level->front());
            level->pop_front();
            return work;
        }
    }
    return std::nullopt;
}

void WorkerPool::workerLoop() {
    onWorkerThread = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Read once per pass, so releasing due work and choosing how to sleep agree on the clock's
        // mode.
        const bool realTime = !ContinuousClock::isVirtual();
        if (realTime)
            releaseDueLocked(ContinuousClock::now());
        if (auto work = takeReadyLocked()) {
            ++running_;
            lock.unlock();
            runWorkItem(*work, "a global queue");
            work.reset(); // destroy the captures before taking the lock again
            lock.lock();
            // Only the last running item to finish can make the pool idle, and only if nothing
            // else is ready.
            if (--running_ == 0 && isIdleLocked())
                idleCondition_.notify_all();
            continue;
        }
        if (realTime && !delayed_.empty()) {
            const Duration untilNext = delayed_.begin()->first.first - ContinuousClock::now();
            // The sleep ends at the earliest delayed deadline, capped at `longestWait`; any
            // wake-up just restarts the loop, which re-checks everything. On virtual time, or with
            // nothing delayed, the worker waits until it is notified.
            condition_.wait_for(lock, std::clamp(untilNext, Duration::zero(), RunLoop::longestWait));
        } else {
            condition_.wait(lock);
        }
    }
}

} // namespace dispatch
