#pragma once

#include "platform/dispatch/ContinuousClock.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace dispatch {

enum class QoS;

/// The threads behind the global queues: a small fixed pool, started on first use, that runs
/// ready work by quality of service (highest first, FIFO within one level). Delayed work waits
/// in a schedule on the continuous clock; on virtual time it becomes ready only when
/// `ContinuousClock::advance` releases it.
class WorkerPool {
  public:
    static WorkerPool& shared();

    void submit(QoS qos, std::function<void()> work);
    void submitAt(Instant deadline, QoS qos, std::function<void()> work);

    /// Makes every delayed item due at `now` ready to run.
    void releaseDue(Instant now);
    std::optional<Instant> nextDelayedDeadline() const;
    /// Drops delayed work that is not yet due (test fixtures use this between tests).
    void discardDelayed();
    /// Moves every delayed deadline by `shift` (used when the clock changes mode).
    void shiftDeadlines(Duration shift);

    /// Blocks until no submitted work is ready or running (delayed work that is not yet due
    /// does not count), or until `timeout` passes on the system clock. Returns whether the pool
    /// became idle. Lets tests wait for background work deterministically.
    bool waitUntilIdle(Duration timeout);

    std::size_t threadCount() const;
    /// Whether the calling thread is one of the pool's workers.
    static bool isWorkerThread();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

  private:
    static constexpr std::size_t levelCount = 5;
    struct Delayed {
        QoS qos;
        std::function<void()> work;
    };

    WorkerPool();
    void startWorkersLocked();
    void workerLoop();
    void releaseDueLocked(Instant now);
    std::optional<std::function<void()>> takeReadyLocked();
    bool isIdleLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable condition_;
    std::condition_variable idleCondition_;
    std::size_t running_ = 0;
    std::array<std::deque<std::function<void()>>, levelCount> ready_;
    std::map<std::pair<Instant, std::uint64_t>, Delayed> delayed_;
    std::uint64_t nextSequence_ = 0;
    std::size_t threadCount_;
    std::vector<std::thread> workers_;
};

} // namespace dispatch
