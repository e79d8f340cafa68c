#pragma once

namespace dispatch {

/// For tests: while alive, the continuous clock is virtual (frozen at
/// `ContinuousClock::virtualStart` until advanced) and starts with nothing scheduled. On
/// destruction, work still pending on the main run loop or delayed on the global queues is
/// dropped without running, the run loop's idle handler is removed, and the clock returns to
/// real time. Hold one in a test fixture so no test sees another's leftovers.
class VirtualTimeScope {
  public:
    VirtualTimeScope();
    ~VirtualTimeScope();
    VirtualTimeScope(const VirtualTimeScope&) = delete;
    VirtualTimeScope& operator=(const VirtualTimeScope&) = delete;

    /// Drops pending work and restarts virtual time at `ContinuousClock::virtualStart`.
    static void reset();
};

} // namespace dispatch
