/*
 * Implements the continuous clock with two atomics: a mode flag and the virtual time in
 * nanoseconds. `now` reads one or the other. Switching modes measures how far `now` jumps and
 * moves every pending deadline in the main run loop and the worker pool by that amount. On virtual
 * time, `advance` steps the clock from one earliest deadline to the next, across both the loop and
 * the pool, up to a target.
 */
#include "platform/dispatch/ContinuousClock.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ostream>

namespace dispatch {

namespace {

std::atomic<bool> virtualMode{false};
// This value is only read while virtualMode is true; `switchMode` resets it to virtualStart.
std::atomic<std::int64_t> virtualNanoseconds{ContinuousClock::virtualStart.sinceEpoch.count()};

Instant realNow() {
    // The steady clock's epoch is unspecified, so real instants are only meaningful relative to
    // each other.
    return Instant{std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch())};
}

std::optional<Instant> earliest(std::optional<Instant> a, std::optional<Instant> b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

} // namespace

Duration seconds(double value) {
    if (std::isnan(value))
        return Duration::zero();
    const double nanoseconds = value * 1e9;
    // Compare in double: the int64 limits are not exactly representable, so stay a step inside.
    if (nanoseconds >= 9.2e18)
        return Duration::max();
    if (nanoseconds <= -9.2e18)
        return Duration::min();
    return Duration{static_cast<std::int64_t>(std::llround(nanoseconds))};
}

double toSeconds(Duration duration) {
    // Above 2^53 ns (about 104 days), the double can no longer hold every nanosecond.
    return static_cast<double>(duration.count()) / 1e9;
}

std::ostream& operator<<(std::ostream& out, Instant instant) {
    return out << toSeconds(instant.sinceEpoch) << " s";
}

Instant ContinuousClock::now() {
    if (virtualMode.load(std::memory_order_acquire))
        return Instant{Duration{virtualNanoseconds.load(std::memory_order_acquire)}};
    return realNow();
}

bool ContinuousClock::isVirtual() {
    return virtualMode.load(std::memory_order_acquire);
}

void ContinuousClock::useVirtualTime() {
    switchMode(true);
}

void ContinuousClock::useRealTime() {
    switchMode(false);
}

void ContinuousClock::switchMode(bool useVirtual) {
    const Instant before = now();
    // The time is stored before the mode flag, so a reader that sees virtual mode also sees the
    // reset time. Worked example: switching at real 5000 s gives a shift of 995,000 s, so a timer
    // due at 5002 s moves to 1,000,002 s and stays 2 s away.
    if (useVirtual)
        virtualNanoseconds.store(virtualStart.sinceEpoch.count(), std::memory_order_release);
    virtualMode.store(useVirtual, std::memory_order_release);
    const Duration shift = now() - before;
    RunLoop::main().shiftDeadlines(shift);
    WorkerPool::shared().shiftDeadlines(shift);
}

void ContinuousClock::setVirtualNow(Instant instant) {
    virtualNanoseconds.store(instant.sinceEpoch.count(), std::memory_order_release);
}

void ContinuousClock::advance(Duration by) {
    by = std::max(by, Duration::zero());
    if (!isVirtual())
        return RunLoop::main().runFor(by);

    RunLoop& loop = RunLoop::main();
    WorkerPool& pool = WorkerPool::shared();
    const Instant target = now() + by;
    // Each turn takes the earliest deadline of either queue. The clock only moves forward, so
    // items already overdue run at the current time; pool work is released before main items run.
    for (;;) {
        const auto next = earliest(loop.nextDeadline(), pool.nextDelayedDeadline());
        if (!next || *next > target)
            break;
        if (*next > now())
            setVirtualNow(*next);
        pool.releaseDue(now());
        loop.runDue();
    }
    // The clock ends exactly at the target even when no deadline lies there, and pool work due by
    // then is handed over.
    if (target > now())
        setVirtualNow(target);
    pool.releaseDue(target);
}

} // namespace dispatch
