#pragma once

#include "platform/dispatch/ContinuousClock.h"

#include <functional>
#include <string>

namespace dispatch {

/// Quality of service of global-queue work, lowest first.
enum class QoS { background, utility, defaultQoS, userInitiated, userInteractive };

/// A queue to submit work to. The main queue is serial and runs its work on the main thread
/// through the main run loop, in FIFO order. The global queues are concurrent and run their
/// work on a small pool of background threads, never on the main thread; they differ only in
/// the priority of their work. Submitting is thread-safe. Delays run on the continuous clock,
/// so on virtual time they wait for `ContinuousClock::advance`.
class DispatchQueue {
  public:
    static DispatchQueue& main();
    static DispatchQueue& global(QoS qos = QoS::defaultQoS);

    void async(std::function<void()> work);
    /// Runs `work` once `delay` has passed (a negative delay counts as zero).
    void asyncAfter(Duration delay, std::function<void()> work);

    bool isMain() const { return isMain_; }
    QoS qos() const { return qos_; }
    const std::string& label() const { return label_; }

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

  private:
    DispatchQueue(bool isMain, QoS qos, std::string label);

    bool isMain_;
    QoS qos_;
    std::string label_;
};

/// Whether the caller runs on the process's main thread (the one that started the program).
bool isMainThread();

} // namespace dispatch
