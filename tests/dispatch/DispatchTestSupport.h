#pragma once

#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace dispatch::testing {

using namespace std::chrono_literals;

/// Every dispatch test starts on a fresh virtual clock with nothing scheduled.
class DispatchTest : public ::testing::Test {
  protected:
    static Instant start() { return ContinuousClock::virtualStart; }

  private:
    VirtualTimeScope virtualTime_;
};

/// Stops the main run loop after `limit` unless disarmed, so a faulty test fails instead of
/// hanging. The flag tells the test whether the watchdog had to step in.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::milliseconds limit = 10s)
        : thread_([this, limit] {
              const auto giveUpAt = std::chrono::steady_clock::now() + limit;
              while (!disarmed_.load() && std::chrono::steady_clock::now() < giveUpAt)
                  std::this_thread::sleep_for(1ms);
              if (!disarmed_.load()) {
                  fired_.store(true);
                  while (!disarmed_.load()) {
                      RunLoop::main().stop();
                      std::this_thread::sleep_for(10ms);
                  }
              }
          }) {}
    ~Watchdog() {
        disarmed_.store(true);
        thread_.join();
    }
    bool fired() const { return fired_.load(); }

  private:
    std::atomic<bool> disarmed_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

} // namespace dispatch::testing
