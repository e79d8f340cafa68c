// The instance name without a display server to hold it: a lock and a socket in a private
// folder. One process holds it at a time, a later claim reaches the holder, and a holder that
// was killed leaves nothing that stops the next claim.
#include "platform/appkit/application/InstanceSocket.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using appkit::InstanceName;
using appkit::InstanceSocket;

namespace {

class InstanceSocketTest : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;
    std::string folder() const { return temp.path() / "runtime"; }
    std::unique_ptr<InstanceSocket> claim(const std::string& display = ":7") const {
        return InstanceSocket::claim(folder(), "instance", display, 2s);
    }
};

TEST_F(InstanceSocketTest, oneHolderPerDisplayAnsweredByALaterClaim) {
    auto first = claim();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isHeld());
    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::atomic<int> activations = 0;
    first->watch([&](std::uint32_t) { ++activations; });

    auto second = claim();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isHeld());
    EXPECT_EQ(second->askHolderToActivate(), InstanceName::Answer::answered);
    EXPECT_EQ(second->askHolderToActivate(), InstanceName::Answer::answered);
    EXPECT_EQ(activations, 2);
    // Another display has a name of its own.
    auto elsewhere = claim(":8");
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->isHeld());

    // Once the holder is gone, a claim that waits on it learns so, and the next one holds it.
    first.reset();
    EXPECT_EQ(second->askHolderToActivate(), InstanceName::Answer::gone);
    auto third = claim();
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->isHeld());
}

TEST_F(InstanceSocketTest, aHolderThatDoesNotWatchIsSilent) {
    auto holder = claim();
    ASSERT_TRUE(holder && holder->isHeld());
    auto later = InstanceSocket::claim(folder(), "instance", ":7", 300ms);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->askHolderToActivate(), InstanceName::Answer::silent);
}

TEST_F(InstanceSocketTest, aHolderKilledOutrightLeavesNothingThatStopsTheNextClaim) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        auto held = claim();
        const char held_ = held && held->isHeld() ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &held_, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    ::close(ready[0]);
    ::close(ready[1]);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Its lock file and socket are still there; neither stops the claim.
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "runtime/instance-_7.socket"));
    auto next = claim();
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isHeld());
}

TEST_F(InstanceSocketTest, noNameInAFolderOfSomeoneElseOrOpenToOthers) {
    std::filesystem::create_directories(folder());
    ::chmod(folder().c_str(), 0777);
    EXPECT_FALSE(claim());
}

/// A name whose holder answers as it is told: `gone` a number of times, then `answered`.
class ScriptedName final : public InstanceName {
  public:
    ScriptedName(bool held, int& goneLeft) : held_(held), goneLeft_(goneLeft) {}
    bool isHeld() const override { return held_; }
    Answer askHolderToActivate() override { return goneLeft_-- > 0 ? Answer::gone : Answer::answered; }
    void watch(std::function<void(std::uint32_t)>) override {}

  private:
    bool held_;
    int& goneLeft_;
};

TEST(ClaimOrHandOver, claimsAgainWhenTheHolderWentAndHandsOverWhenItAnswers) {
    struct Case {
        const char* name;
        std::vector<bool> heldOnClaim; // whether each claim in turn holds the name
        int goneAnswers;
        appkit::LaunchClaim expected;
    };
    const Case cases[] = {
        {"free at once", {true}, 0, appkit::LaunchClaim::first},
        {"holder answers", {false}, 0, appkit::LaunchClaim::handedOver},
        {"holder went, then free", {false, true}, 1, appkit::LaunchClaim::first},
        {"holders keep going", {false, false, false}, 3, appkit::LaunchClaim::holderSilent},
        {"nowhere to claim", {}, 0, appkit::LaunchClaim::unavailable},
    };
    for (const Case& c : cases) {
        int goneLeft = c.goneAnswers;
        std::size_t claims = 0;
        std::unique_ptr<InstanceName> held;
        const auto outcome = appkit::claimOrHandOver(
            [&]() -> std::unique_ptr<InstanceName> {
                if (claims >= c.heldOnClaim.size())
                    return nullptr;
                return std::make_unique<ScriptedName>(c.heldOnClaim[claims++], goneLeft);
            },
            held);
        EXPECT_EQ(outcome, c.expected) << c.name;
        EXPECT_EQ(held != nullptr, outcome == appkit::LaunchClaim::first) << c.name;
    }
}

} // namespace
