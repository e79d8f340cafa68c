/*
 * Checks millisecondsSinceStart, which gives the milliseconds from a start moment to now, and
 * processStartEpoch, which reads this process's start time in epoch seconds. A setting read as an
 * epoch moment is measured from; any other setting falls back to the process start.
 */
#include "platform/backend/sdl/FirstFrameReport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace backend {
namespace {

double epochNow() {
    // CLOCK_REALTIME counts epoch seconds, the base the settings and processStartEpoch share.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(FirstFrameReportTests, ALaunchMomentIsMeasuredFrom) {
    // 0.375 - 0.125 seconds is 250 ms; a whole number of seconds works too.
    EXPECT_DOUBLE_EQ(*millisecondsSinceStart("1700000000.125", 1700000000.375), 250.0);
    EXPECT_DOUBLE_EQ(*millisecondsSinceStart("1700000000", 1700000001), 1000.0);
}

TEST(FirstFrameReportTests, AnyOtherSettingMeasuresFromTheKernelsStartTime) {
    const double now = epochNow();
    const auto start = processStartEpoch();
    ASSERT_TRUE(start);
    // This process started before now, and not long ago; the kernel counts in ticks of 10 ms.
    EXPECT_LE(*start, now + 0.02);
    EXPECT_GT(*start, now - 3600);
    // A small number, a word, a fraction and an epoch moment with trailing text all fall back to
    // the process start.
    for (const char* setting : {"1", "yes", "12.5", "1700000000.5x"}) {
        const auto milliseconds = millisecondsSinceStart(setting, now);
        ASSERT_TRUE(milliseconds) << setting;
        EXPECT_NEAR(*milliseconds, (now - *start) * 1000, 50) << setting;
    }
}

} // namespace
} // namespace backend
