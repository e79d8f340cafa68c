/*
 * Routes queue work by kind. Main-queue work goes to the main run loop, and global-queue work goes
 * to the shared worker pool tagged with the queue's QoS. Each queue is created once on first use
 * and never deleted. Delays are turned into absolute deadlines on the continuous clock, so
 * switching to virtual time also governs delayed work.
 */
#include "platform/dispatch/DispatchQueue.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/WorkerPool.h"

#include <algorithm>
#include <array>
#include <unistd.h>

namespace dispatch {

DispatchQueue::DispatchQueue(bool isMain, QoS qos, std::string label)
    : isMain_(isMain), qos_(qos), label_(std::move(label)) {}

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* const queue = new DispatchQueue(true, QoS::userInteractive, "main");
    return *queue;
}

DispatchQueue& DispatchQueue::global(QoS qos) {
    static const std::array<DispatchQueue*, 5> queues{
        new DispatchQueue(false, QoS::background, "global.background"),
        new DispatchQueue(false, QoS::utility, "global.utility"),
        new DispatchQueue(false, QoS::defaultQoS, "global.default"),
        new DispatchQueue(false, QoS::userInitiated, "global.userInitiated"),
        new DispatchQueue(false, QoS::userInteractive, "global.userInteractive"),
    };
    // QoS values index the array in declaration order; for example, utility is 1 and selects
    // global.utility. Out-of-range values clamp to the userInteractive queue.
    const auto level = std::min(static_cast<std::size_t>(qos), queues.size() - 1);
    return *queues[level];
}

void DispatchQueue::async(std::function<void()> work) {
    if (isMain_)
        RunLoop::main().post(std::move(work));
    else
        WorkerPool::shared().submit(qos_, std::move(work));
}

void DispatchQueue::asyncAfter(Duration delay, std::function<void()> work) {
    // A zero or negative delay takes the plain async path, which on the main queue means a posted
    // item.
    if (delay <= Duration::zero())
        return async(std::move(work));
    // Instant addition saturates, so Duration::max() gives a deadline at distantFuture instead of
    // overflowing.
    const Instant deadline = ContinuousClock::now() + std::max(delay, Duration::zero());
    if (isMain_)
        RunLoop::main().schedule(deadline, std::move(work));
    else
        WorkerPool::shared().submitAt(deadline, qos_, std::move(work));
}

bool isMainThread() {
    // On Linux, the thread id equals the process id only for the thread that started the process.
    return gettid() == getpid();
}

} // namespace dispatch
