/*
 * Runs task bodies on the main run loop and tracks each task's cancel and finish state in a shared
 * `State` that every `Task` handle points to. `main` posts a body that runs even after
 * cancellation, while `sleepThen` schedules one that is skipped if cancelled. `cancel` removes the
 * pending wake-up when it can. While a body runs, a thread-local pointer names its state so that
 * `Task::current()` can find it.
 */
#include "platform/dispatch/Task.h"

#include "platform/dispatch/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace dispatch {

struct Task::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    // Set only by `sleepThen` and cleared by `runBody` or `cancel`, always under `mutex`, so at
    // most one of them can take the token.
    std::optional<WorkToken> sleeping; // the pending wake-up of a sleeping task
};

namespace {

// Null on any thread that is not inside a task body; each thread has its own value.
thread_local std::shared_ptr<Task::State>* currentTask = nullptr;

// Makes a task current for the duration of its body; restores the outer one (nested pumping).
class CurrentTaskScope {
  public:
    // Saving the previous pointer lets a body that pumps the loop run another task's body and then
    // see its own task again once that body returns.
    explicit CurrentTaskScope(std::shared_ptr<Task::State>& state) : previous_(currentTask) {
        currentTask = &state;
    }
    ~CurrentTaskScope() { currentTask = previous_; }
    CurrentTaskScope(const CurrentTaskScope&) = delete;
    CurrentTaskScope& operator=(const CurrentTaskScope&) = delete;

  private:
    std::shared_ptr<Task::State>* previous_;
};

} // namespace

void Task::runBody(const std::shared_ptr<State>& state, const std::function<void()>& body,
                   bool skipWhenCancelled) {
    {
        std::lock_guard lock(state->mutex);
        // Once the body is running, the token names work that has already been taken, so a later
        // `cancel` should find nothing to remove.
        state->sleeping.reset();
    }
    // Marks the task finished on every exit path: a skipped body, a normal return or an exception.
    struct FinishOnExit {
        State& state;
        ~FinishOnExit() { state.finished.store(true); }
    } finishOnExit{*state};
    // A cancel that ran after the loop had already taken this item could not remove it, so a
    // sleeping task checks the flag here instead.
    if (skipWhenCancelled && state->cancelled.load())
        return;
    // `currentTask` stores the address of this local copy, which lives until the body returns.
    auto current = state;
    CurrentTaskScope scope(current);
    if (body)
        body();
}

Task Task::main(std::function<void()> body) {
    auto state = std::make_shared<State>();
    RunLoop::main().post([state, body = std::move(body)] { runBody(state, body, false); });
    return Task(state);
}

Task Task::sleepThen(Duration delay, std::function<void()> body) {
    auto state = std::make_shared<State>();
    // The lock is held across `schedule`, so a main thread that fires the work at once blocks in
    // `runBody` until the token is stored, and only then clears it.
    std::lock_guard lock(state->mutex);
    // The token is stored under the state's lock, so a cancel racing with scheduling waits for it.
    state->sleeping =
        RunLoop::main().schedule(ContinuousClock::now() + std::max(delay, Duration::zero()),
                                 [state, body = std::move(body)] { runBody(state, body, true); });
    return Task(state);
}

std::optional<Task> Task::current() {
    if (!currentTask)
        return std::nullopt;
    return Task(*currentTask);
}

void Task::cancel() const {
    state_->cancelled.store(true);
    std::optional<WorkToken> sleeping;
    {
        std::lock_guard lock(state_->mutex);
        // Exchanging the token makes a second `cancel` find nothing to remove.
        sleeping = std::exchange(state_->sleeping, std::nullopt);
    }
    // Only a successful removal means the body will never run. Otherwise the body is running or
    // has run, and `FinishOnExit` sets the flag.
    if (sleeping && RunLoop::main().cancel(*sleeping))
        state_->finished.store(true);
}

bool Task::isCancelled() const {
    return state_->cancelled.load();
}

bool Task::isFinished() const {
    return state_->finished.load();
}

} // namespace dispatch
