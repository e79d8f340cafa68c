/*
 * Runs one thread per watch. The thread polls the watched descriptor together with the read end of
 * a private pipe, and calls `readable` once before its first poll and again after each wake-up
 * with input. The destructor writes a byte into the pipe, which ends the poll, and then joins the
 * thread. The watched descriptor is never closed here.
 */
#include "platform/dispatch/DescriptorWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace dispatch {

std::unique_ptr<DescriptorWatch> DescriptorWatch::start(int descriptor, std::function<void()> readable) {
    int stopPipe[2];
    if (::pipe2(stopPipe, O_CLOEXEC) != 0)
        return nullptr;
    std::unique_ptr<DescriptorWatch> watch(new DescriptorWatch(descriptor, stopPipe));
    // The thread keeps a raw pointer to the watch; the destructor joins the thread before the
    // watch's members are destroyed.
    watch->thread_ =
        std::thread([self = watch.get(), readable = std::move(readable)] { self->run(readable); });
    return watch;
}

DescriptorWatch::DescriptorWatch(int descriptor, const int stopPipe[2])
    : descriptor_(descriptor), stopPipe_{stopPipe[0], stopPipe[1]} {}

DescriptorWatch::~DescriptorWatch() {
    const char stop = 0;
    // The byte stays in the pipe until it is read, so it stops the thread even if written before
    // the thread first polls.
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    if (thread_.joinable())
        thread_.join();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void DescriptorWatch::run(const std::function<void()>& readable) const {
    readable();
    while (true) {
        pollfd inputs[] = {{descriptor_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A signal interruption retries the poll; any other poll error ends the thread silently.
        if (::poll(inputs, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop pipe is checked first, so a stop wins over input that is waiting at the same
        // moment.
        if (inputs[1].revents)
            return;
        if (inputs[0].revents & (POLLERR | POLLNVAL))
            return;
        readable();
    }
}

} // namespace dispatch
