#include "platform/dispatch/DescriptorWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Pipe {
    int ends[2];
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
};

bool eventually(const std::function<bool()>& condition) {
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(1ms))
        if (condition())
            return true;
    return condition();
}

// What was written before the watch began is read by its first call; what comes later wakes it;
// once it is gone nothing is read.
TEST(DescriptorWatch, readsWhatCameBeforeAndAfterItBeganAndNothingOnceStopped) {
    Pipe pipe;
    std::atomic<int> bytesRead{0};
    ASSERT_EQ(::write(pipe.ends[1], "a", 1), 1);
    auto watch = dispatch::DescriptorWatch::start(pipe.ends[0], [&] {
        char byte;
        if (::read(pipe.ends[0], &byte, 1) == 1)
            ++bytesRead;
    });
    ASSERT_TRUE(watch);
    EXPECT_TRUE(eventually([&] { return bytesRead == 1; }));
    ASSERT_EQ(::write(pipe.ends[1], "b", 1), 1);
    EXPECT_TRUE(eventually([&] { return bytesRead == 2; }));

    watch.reset();
    ASSERT_EQ(::write(pipe.ends[1], "c", 1), 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(bytesRead, 2);
}

} // namespace
