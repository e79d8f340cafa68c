#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <iosfwd>

namespace dispatch {

using Duration = std::chrono::nanoseconds;

/// Converts a delay written in seconds (as the kit writes its delays) to a Duration.
/// NaN becomes zero; values beyond the representable range saturate.
Duration seconds(double value);

/// The inverse of `seconds`, for logs and arithmetic in seconds.
double toSeconds(Duration duration);

/// A point on the continuous clock: nanoseconds since the clock's epoch. Arithmetic saturates
/// instead of overflowing, so "now + Duration::max()" is a valid far-future instant.
struct Instant {
    Duration sinceEpoch{0};

    static constexpr Instant distantFuture() { return Instant{Duration::max()}; }

    friend auto operator<=>(const Instant&, const Instant&) = default;

    friend constexpr Instant operator+(Instant instant, Duration by) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(instant.sinceEpoch.count(), by.count(), &sum))
            return Instant{by.count() > 0 ? Duration::max() : Duration::min()};
        return Instant{Duration{sum}};
    }
    friend constexpr Instant operator-(Instant instant, Duration by) {
        if (by == Duration::min())
            return instant + Duration::max();
        return instant + Duration{-by.count()};
    }
    friend constexpr Duration operator-(Instant later, Instant earlier) {
        std::int64_t difference = 0;
        if (__builtin_sub_overflow(later.sinceEpoch.count(), earlier.sinceEpoch.count(), &difference))
            return later > earlier ? Duration::max() : Duration::min();
        return Duration{difference};
    }
    constexpr Instant& operator+=(Duration by) { return *this = *this + by; }
};

/// Writes the instant as seconds since the clock's epoch, for test failures and logs.
std::ostream& operator<<(std::ostream& out, Instant instant);

/// The clock every delay of the system runs on: the monotonic system clock in the app (the
/// default), a virtual clock in tests (see VirtualTimeScope). Virtual time stands still until `advance` moves
/// it, and moving it runs the main-thread work that falls due, so delays are tested deterministically.
///
/// Switching between the two modes keeps pending work's remaining delays: a timer due in two
/// seconds is still due in two seconds on the new clock. Switch only while no other thread is
/// scheduling work (test set-up).
class ContinuousClock {
  public:
    /// The instant virtual time starts from each time `useVirtualTime` is called.
    static constexpr Instant virtualStart{std::chrono::seconds(1'000'000)};

    static Instant now();

    /// Freezes the clock at `virtualStart`.
    static void useVirtualTime();
    /// Returns to the system's monotonic clock.
    static void useRealTime();
    static bool isVirtual();

    /// On virtual time: moves the clock forward by `by`, deadline by deadline, running on the
    /// calling thread every main-queue item, timer and task step that falls due (in deadline
    /// order; items due at the same instant in submission order), including work those items
    /// schedule inside the window; delayed global-queue work that falls due is handed to the
    /// worker threads at its instant. Work due after the window stays pending. While an item
    /// runs, `now()` is that item's deadline. Call it on the main thread.
    ///
    /// On real time: runs the main run loop on the calling thread for `by`.
    static void advance(Duration by);

  private:
    static void setVirtualNow(Instant instant);
    static void switchMode(bool useVirtual);
};

} // namespace dispatch
