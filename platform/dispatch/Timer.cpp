#include "platform/dispatch/Timer.h"

#include <algorithm>

namespace dispatch {

Timer::Timer(PrivateTag, Duration interval, bool repeats, std::function<void(Timer&)> block)
    : interval_(repeats ? std::max(interval, minimumRepeatInterval) : std::max(interval, Duration::zero())),
      repeats_(repeats), block_(std::make_shared<Block>(std::move(block))) {}

std::shared_ptr<Timer> Timer::scheduled(Duration interval, bool repeats, std::function<void()> block) {
    return scheduled(interval, repeats, [block = std::move(block)](Timer&) {
        if (block)
            block();
    });
}

std::shared_ptr<Timer> Timer::scheduled(Duration interval, bool repeats, std::function<void(Timer&)> block) {
    auto timer = std::make_shared<Timer>(PrivateTag{}, interval, repeats, std::move(block));
    // Locked: on a running loop the timer may fire on the main thread before this returns.
    std::lock_guard lock(timer->mutex_);
    arm(timer, ContinuousClock::now() + timer->interval_);
    return timer;
}

// Called with the timer's lock held.
void Timer::arm(const std::shared_ptr<Timer>& timer, Instant deadline) {
    // The scheduled work holds the timer, which is how the run loop keeps it alive.
    timer->pending_ = RunLoop::main().schedule(deadline, [timer, deadline] { fire(timer, deadline); });
}

void Timer::fire(const std::shared_ptr<Timer>& timer, Instant deadline) {
    std::shared_ptr<Block> block;
    {
        std::lock_guard lock(timer->mutex_);
        if (!timer->valid_)
            return;
        timer->pending_.reset();
        block = timer->block_;
        if (!timer->repeats_) {
            timer->valid_ = false;
            timer->block_.reset();
        }
    }
    if (block && *block)
        (*block)(*timer);
    if (!timer->repeats_)
        return;
    std::lock_guard lock(timer->mutex_);
    if (!timer->valid_ || timer->pending_)
        return;
    // The next firing is the first of the original phase still to come once the block has run,
    // skipping the ones it took the time of. Armed before the block, a block slower than the
    // interval would find its next firing due already each time: the main thread would run it
    // back to back and never get to the window system's events.
    const Instant now = ContinuousClock::now();
    Instant next = deadline + timer->interval_;
    if (next <= now)
        next += timer->interval_ * ((now - next) / timer->interval_ + 1);
    arm(timer, next);
}

void Timer::invalidate() {
    std::optional<WorkToken> pending;
    std::shared_ptr<Block> block;
    {
        std::lock_guard lock(mutex_);
        valid_ = false;
        pending = std::exchange(pending_, std::nullopt);
        block = std::move(block_);
    }
    // Outside the lock: cancelling destroys the scheduled work and the block may be the last
    // owner of objects whose destructors use this timer.
    if (pending)
        RunLoop::main().cancel(*pending);
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return valid_;
}

} // namespace dispatch
