/*
 * Checks that ProcessInfo reports its fixed implemented platform version and compares versions one
 * component at a time. It also checks that a test can stand in a different version for one scope.
 * VersionOverride sets the override when built and clears it with nullopt when destroyed, so later
 * code sees implementedVersion again.
 */
#include "platform/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

using foundation::OperatingSystemVersion;
using foundation::ProcessInfo;

namespace {

// Holds an operating-system version override for exactly its own scope.
struct VersionOverride {
    explicit VersionOverride(OperatingSystemVersion v) {
        ProcessInfo::setOperatingSystemVersionForTesting(v);
    }
    ~VersionOverride() { ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt); }
};

} // namespace

TEST(ProcessInfo, ReportsTheImplementedPlatformVersion) {
    const ProcessInfo& info = ProcessInfo::processInfo();
    // The implemented version is 15.0.0. Its string drops the zero patch ("Version 15.0"), while
    // 14.6.1 prints all three parts.
    EXPECT_EQ(info.operatingSystemVersion(), (OperatingSystemVersion{15, 0, 0}));
    EXPECT_EQ(info.operatingSystemVersionString(), "Version 15.0");
    EXPECT_TRUE(info.isOperatingSystemAtLeast(14));
    EXPECT_TRUE(info.isOperatingSystemAtLeast(15, 0, 0));
    // 15.0.1 is above 15.0.0, so the comparison is strict per component.
    EXPECT_FALSE(info.isOperatingSystemAtLeast(15, 0, 1));
    EXPECT_FALSE(info.isOperatingSystemAtLeast(16));
    EXPECT_EQ(info.processIdentifier(), ::getpid());
}

TEST(ProcessInfo, ATestCanRunAsAnotherVersion) {
    const ProcessInfo& info = ProcessInfo::processInfo();
    struct Case {
        OperatingSystemVersion running, asked;
        bool atLeast;
    };
    // Versions compare by major, then minor, then patch: 14.6.1 vs 14.7.0 is false because minor 6
    // < 7, and 16.0.0 vs 15.9.0 is true because the major decides.
    for (const Case c : {
             Case{{14, 6, 1}, {15, 0, 0}, false},
             Case{{14, 6, 1}, {14, 6, 1}, true},
             Case{{14, 6, 1}, {14, 7, 0}, false},
             Case{{14, 6, 1}, {13, 9, 9}, true},
             Case{{16, 0, 0}, {15, 9, 0}, true},
         }) {
        VersionOverride scope(c.running);
        EXPECT_EQ(info.operatingSystemVersion(), c.running);
        EXPECT_EQ(info.isOperatingSystemAtLeast(c.asked), c.atLeast)
            << c.running.majorVersion << "." << c.running.minorVersion << " vs " << c.asked.majorVersion
            << "." << c.asked.minorVersion << "." << c.asked.patchVersion;
    }
    {
        VersionOverride scope({14, 6, 1});
        EXPECT_EQ(info.operatingSystemVersionString(), "Version 14.6.1");
    }
    // Once every override scope has ended, the real implemented version is back.
    EXPECT_EQ(info.operatingSystemVersion(), ProcessInfo::implementedVersion);
}
