// The instance name as an X selection on a real X server: one holder per display and user, a
// later claim reaches it with the time of its launch, and the name goes with the holder's
// connection.
#include "platform/backend/x11/X11InstanceSelection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using appkit::InstanceName;
using backend::X11InstanceSelection;

namespace {

class InstanceSelection : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
    }
};

TEST_F(InstanceSelection, oneHolderOnTheDisplayAnsweredByALaterClaimWithItsTime) {
    auto first = X11InstanceSelection::claim("TARNU_TEST_INSTANCE", 2s);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isHeld());
    std::mutex mutex;
    std::vector<std::uint32_t> times;
    first->watch([&](std::uint32_t time) {
        std::lock_guard lock(mutex);
        times.push_back(time);
    });

    auto second = X11InstanceSelection::claim("TARNU_TEST_INSTANCE", 2s);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isHeld());
    EXPECT_EQ(second->askHolderToActivate(), InstanceName::Answer::answered);
    EXPECT_EQ(second->askHolderToActivate(), InstanceName::Answer::answered);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(times.size(), 2u);
        EXPECT_GT(times[0], 0u);
        EXPECT_GE(times[1], times[0]); // the server's clock, read at each launch
    }
    // Another name is free.
    auto other = X11InstanceSelection::claim("TARNU_TEST_OTHER", 2s);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isHeld());

    // The holder's connection closes: the name is free, and a claim waiting on it learns so.
    first.reset();
    EXPECT_EQ(second->askHolderToActivate(), InstanceName::Answer::gone);
    auto third = X11InstanceSelection::claim("TARNU_TEST_INSTANCE", 2s);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->isHeld());
}

TEST_F(InstanceSelection, aHolderThatDoesNotWatchIsSilent) {
    auto holder = X11InstanceSelection::claim("TARNU_TEST_SILENT", 2s);
    ASSERT_TRUE(holder && holder->isHeld());
    auto later = X11InstanceSelection::claim("TARNU_TEST_SILENT", 300ms);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->askHolderToActivate(), InstanceName::Answer::silent);
}

} // namespace
