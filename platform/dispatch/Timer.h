#pragma once

#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace dispatch {

/// A timer on the main run loop. It fires on the main thread, `interval` after it was
/// scheduled and, when repeating, every `interval` after that, on the continuous clock.
/// A repeating timer keeps its schedule (deadline + interval) rather than drifting with late
/// firings; firings missed while the main thread was busy are skipped, not bunched up.
///
/// Like the platform's, a scheduled timer is kept alive by the run loop until it is
/// invalidated (or has fired, for a one-shot timer): dropping the last handle does not stop
/// it. `invalidate` is thread-safe and releases the block.
class Timer {
    struct PrivateTag {};

  public:
    /// Repeating timers fire at most this often.
    static constexpr Duration minimumRepeatInterval = std::chrono::microseconds(100);

    static std::shared_ptr<Timer> scheduled(Duration interval, bool repeats, std::function<void()> block);
    /// The block receives the timer, so it can invalidate itself.
    static std::shared_ptr<Timer> scheduled(Duration interval, bool repeats,
                                            std::function<void(Timer&)> block);

    void invalidate();
    bool isValid() const;
    Duration interval() const { return interval_; }
    bool repeats() const { return repeats_; }

    Timer(PrivateTag, Duration interval, bool repeats, std::function<void(Timer&)> block);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

  private:
    using Block = std::function<void(Timer&)>;

    static void arm(const std::shared_ptr<Timer>& timer, Instant deadline);
    static void fire(const std::shared_ptr<Timer>& timer, Instant deadline);

    const Duration interval_;
    const bool repeats_;
    mutable std::mutex mutex_;
    bool valid_ = true;
    std::shared_ptr<Block> block_;
    std::optional<WorkToken> pending_;
};

} // namespace dispatch
