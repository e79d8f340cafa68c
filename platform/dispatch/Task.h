#pragma once

#include "platform/dispatch/ContinuousClock.h"

#include <functional>
#include <memory>
#include <optional>

namespace dispatch {

/// A unit of main-actor work: its body runs on the main thread through the main queue.
/// `Task` is a cheap, copyable handle to the task's shared state; dropping every handle does
/// not cancel the task. Cancellation is cooperative and thread-safe:
/// - a task sleeping in `sleepThen` that is cancelled before its deadline ends without running
///   its body (its pending work is removed at once);
/// - a body already running keeps running; it can look at `Task::current()->isCancelled()`;
/// - a `Task::main` body runs even when cancelled before it started, as on the platform; it
///   sees the cancellation through `Task::current()`.
class Task {
  public:
    /// Runs `body` on the main queue, after the work already queued there.
    static Task main(std::function<void()> body);

    /// Sleeps `delay` on the continuous clock, then runs `body` on the main thread unless the
    /// task was cancelled meanwhile. A zero or negative delay still runs the body later, on the
    /// main queue, never inline.
    static Task sleepThen(Duration delay, std::function<void()> body);

    /// The task whose body is running on this thread, if any.
    static std::optional<Task> current();

    void cancel() const;
    bool isCancelled() const;
    /// Whether the task has ended: its body returned (or threw), or it was cancelled while
    /// sleeping.
    bool isFinished() const;

    friend bool operator==(const Task& a, const Task& b) { return a.state_ == b.state_; }

    struct State; // opaque shared state

  private:
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}
    static void runBody(const std::shared_ptr<State>& state, const std::function<void()>& body,
                        bool skipWhenCancelled);

    std::shared_ptr<State> state_;
};

} // namespace dispatch
