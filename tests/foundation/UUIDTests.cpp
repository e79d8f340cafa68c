/*
 * Checks UUID generation. 2000 fresh values must each print as uppercase version-4 text and all
 * differ. A copy must compare equal to its source. A child forked after the parent has used its
 * generator must produce a value different from the parent's next one.
 */
#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>

using foundation::UUID;

TEST(UUID, isARandomVersion4Identifier) {
    // The third group must start with 4 (the version), and the fourth must start with 8, 9, A or B
    // (the variant).
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 2000; ++i) {
        UUID uuid;
        ASSERT_TRUE(std::regex_match(uuid.uuidString(), form)) << uuid.uuidString();
        ASSERT_TRUE(seen.insert(uuid).second);
    }
    UUID a;
    UUID copy = a;
    EXPECT_EQ(a, copy);
}

TEST(UUID, forkedChildDoesNotRepeatItsParent) {
    // The parent's generator is used before the fork so the child inherits its state; a child that
    // merely continued that state would repeat the parent's next value.
    UUID warmUp; // seed the parent's generator first
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UUID inChild;
        // Sends the child's 16 raw bytes; the exit code tells whether all of them were written.
        ssize_t written = write(channel[1], inChild.bytes().data(), 16);
        _exit(written == 16 ? 0 : 1);
    }
    UUID inParent;
    std::array<std::uint8_t, 16> fromChild{};
    ASSERT_EQ(read(channel[0], fromChild.data(), 16), 16);
    int status = 0;
    waitpid(child, &status, 0);
    close(channel[0]);
    close(channel[1]);
    EXPECT_NE(fromChild, inParent.bytes());
}
