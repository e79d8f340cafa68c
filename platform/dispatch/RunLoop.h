#pragma once

#include "platform/dispatch/ContinuousClock.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace dispatch {

/// Identifies one scheduled item of the run loop so it can be cancelled.
struct WorkToken {
    Instant deadline;
    std::uint64_t sequence = 0;
    friend bool operator==(const WorkToken&, const WorkToken&) = default;
};

/// The main thread's run loop. It holds one schedule of work ordered by deadline on the
/// continuous clock, ties broken by submission order; main-queue items are simply work due
/// "now", so they run in FIFO order. Timers and main-actor tasks are built on it.
///
/// Every member is thread-safe. `run`, `runFor` and `runUntilIdle` execute work on the calling
/// thread, which should be the main thread.
///
/// Integrating a window system. Without an idle handler the loop sleeps on a condition
/// variable. A backend that must also wait for window events installs one:
///
///     RunLoop::main().setIdleHandler(
///         [](Duration maxWait) {                  // on the main thread, loop lock not held
///             SDL_Event event;
///             int ms = int((maxWait + 999'999ns) / 1ms);          // round up
///             if (SDL_WaitEventTimeout(&event, ms)) {
///                 handle(event);
///                 while (SDL_PollEvent(&event)) handle(event);    // drain, then return
///             }
///         },
///         [] {                                    // from any thread
///             SDL_Event wake{}; wake.type = wakeEventType; SDL_PushEvent(&wake);
///         });
///
/// The loop calls the idle handler whenever no work is due, with the time until the next
/// deadline (at most one hour; zero is possible). While work keeps falling due, it also calls
/// it with zero after each `longestBusySpell` without a call, once the work posted for now has
/// run. The handler waits at most that long for
/// events, handles the ones that arrived and returns; returning early is always fine. While
/// the handler waits, new work or `wakeUp()` calls the wake handler, which must make the wait
/// return soon (for SDL, push a user event and ignore it when it arrives).
class RunLoop {
  public:
    using IdleHandler = std::function<void(Duration maxWait)>;
    using WakeHandler = std::function<void()>;

    /// The longest single sleep; the loop re-evaluates its schedule at least this often.
    static constexpr Duration longestWait = std::chrono::hours(1);
    /// The longest the loop runs work that keeps falling due before it reads events.
    static constexpr Duration longestBusySpell = std::chrono::milliseconds(50);

    static RunLoop& main();

    /// Runs work as it falls due until `stop()` is called. Sleeps (or calls the idle handler)
    /// until the next deadline or new work. With a virtual clock only work due at the frozen
    /// instant runs; time-based work waits for `ContinuousClock::advance`. Nested calls are
    /// allowed (modal loops); `stop()` ends the innermost.
    void run();

    /// Like `run`, but also returns once `duration` has passed on the continuous clock. On
    /// virtual time this is `ContinuousClock::advance(duration)`.
    void runFor(Duration duration);

    /// Makes the innermost `run` return after the item in progress; no further item runs in
    /// it. Does nothing when no `run` is active. Explicit pumping (`runUntilIdle`,
    /// `ContinuousClock::advance`) is not affected.
    void stop();

    bool isRunning() const;

    /// Runs everything due now, including work those items post for now, and returns whether
    /// anything ran. Never waits. For tests and for pumping the loop by hand.
    bool runUntilIdle();

    /// Makes a sleeping `run` re-evaluate its schedule.
    void wakeUp();

    /// Installs the hooks a window-system backend uses to wait for events; see the class
    /// comment. Either may be empty; `clearIdleHandler()` returns to the condition variable.
    void setIdleHandler(IdleHandler idle, WakeHandler wake);
    void clearIdleHandler();

    /// Low-level scheduling, used by the queues, timers and tasks.
    /// `post` schedules work due now (after everything already due now).
    WorkToken schedule(Instant deadline, std::function<void()> work);
    WorkToken post(std::function<void()> work);
    /// Removes a pending item; returns false if it already ran, is running or was removed.
    bool cancel(const WorkToken& token);

    /// The earliest pending deadline, if any work is pending.
    std::optional<Instant> nextDeadline() const;
    std::size_t pendingCount() const;

    /// Drops every pending item without running it (test fixtures use this between tests).
    void discardPending();

    /// Runs, one by one, every item due at the clock's current instant, including items they
    /// post for now. Returns whether anything ran. Stops early when `stopFlag` becomes true, and
    /// with `yieldToEvents` when the idle handler is owed a turn.
    bool runDue(const std::atomic<bool>* stopFlag = nullptr, bool yieldToEvents = false);

    /// Moves every pending deadline by `shift` (used when the clock changes mode).
    void shiftDeadlines(Duration shift);

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

  private:
    using Key = std::pair<Instant, std::uint64_t>;

    RunLoop() = default;
    void runUntil(std::optional<Instant> end);
    std::optional<std::function<void()>> takeDue(bool yieldToEvents);
    void waitForWork(const std::atomic<bool>& stopped, std::optional<Instant> end);
    /// Whether the idle handler is owed a turn although work is due. Called with the lock held.
    bool eventsOverdue(Instant now) const;
    /// Calls the idle handler; `lock` is held before and after, not during.
    void idleTurn(std::unique_lock<std::mutex>& lock, Duration maxWait);
    void notifyLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable condition_;
    struct Item {
        std::function<void()> work;
        bool posted; // posted for now, rather than scheduled for a deadline
    };
    std::map<Key, Item> schedule_;
    std::size_t postedPending_ = 0; // the items of the schedule posted for now
    Instant lastIdleTurn_{};         // when the idle handler last returned
    std::uint64_t nextSequence_ = 0;
    bool wakePending_ = false;
    bool idleWaiting_ = false;
    std::vector<std::atomic<bool>*> runFrames_;
    std::shared_ptr<const IdleHandler> idleHandler_;
    std::shared_ptr<const WakeHandler> wakeHandler_;
};

} // namespace dispatch
