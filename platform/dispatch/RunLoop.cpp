#include "platform/dispatch/RunLoop.h"

#include "platform/dispatch/WorkItem.h"

#include <algorithm>

namespace dispatch {

namespace {

// Keeps a run frame registered for the duration of one `run`, even when it unwinds.
class RunFrameScope {
  public:
    RunFrameScope(std::mutex& mutex, std::vector<std::atomic<bool>*>& frames, std::atomic<bool>& stopped)
        : mutex_(mutex), frames_(frames) {
        std::lock_guard lock(mutex_);
        frames_.push_back(&stopped);
    }
    ~RunFrameScope() {
        std::lock_guard lock(mutex_);
        frames_.pop_back();
    }
    RunFrameScope(const RunFrameScope&) = delete;
    RunFrameScope& operator=(const RunFrameScope&) = delete;

  private:
    std::mutex& mutex_;
    std::vector<std::atomic<bool>*>& frames_;
};

} // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads may still post to it while the process exits.
    static RunLoop* const loop = new RunLoop;
    return *loop;
}

void RunLoop::run() {
    runUntil(std::nullopt);
}

void RunLoop::runFor(Duration duration) {
    if (ContinuousClock::isVirtual())
        return ContinuousClock::advance(duration);
    runUntil(ContinuousClock::now() + std::max(duration, Duration::zero()));
}

void RunLoop::runUntil(std::optional<Instant> end) {
    std::atomic<bool> stopped{false};
    RunFrameScope frame(mutex_, runFrames_, stopped);
    {
        std::lock_guard lock(mutex_);
        lastIdleTurn_ = ContinuousClock::now();
    }
    while (!stopped.load()) {
        runDue(&stopped, true);
        if (stopped.load() || (end && ContinuousClock::now() >= *end))
            break;
        waitForWork(stopped, end);
    }
}

void RunLoop::stop() {
    std::unique_lock lock(mutex_);
    if (runFrames_.empty())
        return;
    runFrames_.back()->store(true);
    notifyLocked(lock);
}

bool RunLoop::isRunning() const {
    std::lock_guard lock(mutex_);
    return !runFrames_.empty();
}

bool RunLoop::runUntilIdle() {
    return runDue();
}

void RunLoop::wakeUp() {
    std::unique_lock lock(mutex_);
    notifyLocked(lock);
}

void RunLoop::notifyLocked(std::unique_lock<std::mutex>& lock) {
    wakePending_ = true;
    auto wake = idleWaiting_ ? wakeHandler_ : nullptr;
    lock.unlock();
    condition_.notify_all();
    if (wake && *wake)
        runWorkItem(*wake, "the run loop's wake handler");
}

void RunLoop::setIdleHandler(IdleHandler idle, WakeHandler wake) {
    std::unique_lock lock(mutex_);
    idleHandler_ = idle ? std::make_shared<const IdleHandler>(std::move(idle)) : nullptr;
    wakeHandler_ = wake ? std::make_shared<const WakeHandler>(std::move(wake)) : nullptr;
    notifyLocked(lock);
}

void RunLoop::clearIdleHandler() {
    setIdleHandler(nullptr, nullptr);
}

WorkToken RunLoop::schedule(Instant deadline, std::function<void()> work) {
    std::unique_lock lock(mutex_);
    WorkToken token{deadline, nextSequence_++};
    schedule_.emplace(Key{token.deadline, token.sequence}, Item{std::move(work), false});
    notifyLocked(lock);
    return token;
}

WorkToken RunLoop::post(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    // Reading the clock under the lock keeps deadlines of posted items in submission order.
    WorkToken token{ContinuousClock::now(), nextSequence_++};
    schedule_.emplace(Key{token.deadline, token.sequence}, Item{std::move(work), true});
    ++postedPending_;
    notifyLocked(lock);
    return token;
}

bool RunLoop::cancel(const WorkToken& token) {
    std::unique_lock lock(mutex_);
    auto node = schedule_.extract(Key{token.deadline, token.sequence});
    if (!node.empty() && node.mapped().posted)
        --postedPending_;
    lock.unlock();
    // The work is destroyed here, outside the lock, as its captures may schedule or cancel.
    return !node.empty();
}

std::optional<Instant> RunLoop::nextDeadline() const {
    std::lock_guard lock(mutex_);
    if (schedule_.empty())
        return std::nullopt;
    return schedule_.begin()->first.first;
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return schedule_.size();
}

void RunLoop::discardPending() {
    std::unique_lock lock(mutex_);
    auto discarded = std::move(schedule_);
    schedule_.clear();
    postedPending_ = 0;
    lock.unlock();
}

std::optional<std::function<void()>> RunLoop::takeDue(bool yieldToEvents) {
    std::unique_lock lock(mutex_);
    const Instant now = ContinuousClock::now();
    if (schedule_.empty() || schedule_.begin()->first.first > now || (yieldToEvents && eventsOverdue(now)))
        return std::nullopt;
    auto node = schedule_.extract(schedule_.begin());
    if (node.mapped().posted)
        --postedPending_;
    lock.unlock();
    return std::move(node.mapped().work);
}

bool RunLoop::runDue(const std::atomic<bool>* stopFlag, bool yieldToEvents) {
    bool ranAnything = false;
    while (!(stopFlag && stopFlag->load())) {
        auto work = takeDue(yieldToEvents);
        if (!work)
            break;
        runWorkItem(*work, "the main queue");
        ranAnything = true;
    }
    return ranAnything;
}

void RunLoop::shiftDeadlines(Duration shift) {
    std::unique_lock lock(mutex_);
    std::map<Key, Item> shifted;
    for (auto& [key, item] : schedule_)
        shifted.emplace(Key{key.first + shift, key.second}, std::move(item));
    schedule_ = std::move(shifted);
    notifyLocked(lock);
}

void RunLoop::waitForWork(const std::atomic<bool>& stopped, std::optional<Instant> end) {
    std::unique_lock lock(mutex_);
    if (stopped.load())
        return;
    const Instant now = ContinuousClock::now();
    const bool workDue = wakePending_ || (!schedule_.empty() && schedule_.begin()->first.first <= now);
    if (workDue) {
        wakePending_ = false;
        if (!eventsOverdue(now))
            return;
        // Work that keeps falling due (the steps of an animation, or of a drag's scrolling, that
        // take longer than their interval) must not keep the window system's events waiting:
        // after a busy spell they are read without waiting, between two turns of that work.
        idleTurn(lock, Duration::zero());
        return;
    }
    Instant wakeAt = now + longestWait;
    if (!schedule_.empty()) {
        // On virtual time only `advance` moves the clock, so waiting for a deadline is futile.
        if (!ContinuousClock::isVirtual())
            wakeAt = std::min(wakeAt, schedule_.begin()->first.first);
    }
    if (end)
        wakeAt = std::min(wakeAt, *end);
    const Duration maxWait = std::clamp(wakeAt - now, Duration::zero(), longestWait);

    if (idleHandler_)
        idleTurn(lock, maxWait);
    else
        condition_.wait_for(lock, maxWait, [&] { return wakePending_ || stopped.load(); });
    wakePending_ = false;
}

bool RunLoop::eventsOverdue(Instant now) const {
    // Work posted for now runs first: it is what the events read so far brought about, and the
    // events that follow them must find it done.
    return idleHandler_ && postedPending_ == 0 && now - lastIdleTurn_ >= longestBusySpell;
}

void RunLoop::idleTurn(std::unique_lock<std::mutex>& lock, Duration maxWait) {
    auto idle = idleHandler_;
    idleWaiting_ = true;
    lock.unlock();
    runWorkItem([&] { (*idle)(maxWait); }, "the run loop's idle handler");
    lock.lock();
    idleWaiting_ = false;
    lastIdleTurn_ = ContinuousClock::now();
}

} // namespace dispatch
