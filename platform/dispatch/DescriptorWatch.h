// A thread that answers whatever arrives on one file descriptor until it is stopped: the
// listening side of a socket, say, or a window-system connection.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace dispatch {

class DescriptorWatch {
  public:
    /// Calls `readable` on a thread of its own once as it starts (to catch up with what came
    /// before the watch) and then each time `descriptor` has something to read. Returns null when
    /// the thread's means of stopping cannot be made.
    static std::unique_ptr<DescriptorWatch> start(int descriptor, std::function<void()> readable);

    /// Stops the thread and waits for it: `readable` is not running and is not called again.
    ~DescriptorWatch();

    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

  private:
    DescriptorWatch(int descriptor, const int stopPipe[2]);
    void run(const std::function<void()>& readable) const;

    int descriptor_;
    int stopPipe_[2];
    std::thread thread_;
};

} // namespace dispatch
