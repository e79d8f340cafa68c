// Pressure from XInput 2 devices as the platform reports it: the device's "Abs Pressure" value
// within its range, read from a motion event with the primary button held, becomes stage 1 with
// the pressure rising to the deep press at three quarters of the range, and stage 2 above.
#include "platform/backend/sdl/SdlPressureEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

/// A motion of a device whose valuators carry the values given (in the order of their numbers),
/// with `buttons` held, laid out as XInput 2 lays out its events' masks.
struct Motion {
    std::array<unsigned char, 4> valuatorMask{};
    std::array<unsigned char, 4> buttonMask{};
    std::vector<double> values;
    backend::DeviceMotion event;

    Motion(std::vector<std::pair<int, double>> valuators, std::vector<int> buttons) {
        for (const auto& [number, value] : valuators) {
            valuatorMask[number >> 3] |= static_cast<unsigned char>(1 << (number & 7));
            values.push_back(value);
        }
        for (int button : buttons)
            buttonMask[button >> 3] |= static_cast<unsigned char>(1 << (button & 7));
        event = {valuatorMask, values.data(), buttonMask};
    }
};

TEST(PressureReading, FollowsTheDevicesRangeIntoThePlatformsStages) {
    const backend::PressureAxis axis{.number = 2, .minimum = 0, .maximum = 2048};
    struct Case {
        double value;
        int stage;
        double pressure;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{768, 1, 0.5}, Case{1536, 2, 0}, Case{1792, 2, 0.5},
                          Case{2048, 2, 1}, Case{4000, 2, 1}}) {
        // x and y come first, as a tablet's axes do; the pressure's value is the third one held.
        const Motion motion({{0, 10}, {1, 20}, {2, c.value}}, {1});
        const auto reading = backend::pressureReading(motion.event, axis);
        ASSERT_TRUE(reading) << c.value;
        EXPECT_EQ(reading->stage, c.stage) << c.value;
        EXPECT_NEAR(reading->pressure, c.pressure, 1e-9) << c.value;
    }
}

TEST(PressureReading, NeedsThePrimaryButtonAPressureAxisAndItsValue) {
    const backend::PressureAxis axis{.number = 2, .minimum = 0, .maximum = 100};
    EXPECT_FALSE(backend::pressureReading(Motion({{2, 50}}, {}).event, axis)) << "hovering";
    EXPECT_FALSE(backend::pressureReading(Motion({{2, 50}}, {3}).event, axis)) << "another button";
    EXPECT_FALSE(backend::pressureReading(Motion({{0, 5}, {1, 6}}, {1}).event, axis))
        << "a motion that does not report the pressure";
    EXPECT_FALSE(backend::pressureReading(Motion({{2, 50}}, {1}).event, std::nullopt))
        << "a device without pressure (a mouse, XTest)";
    const auto reading = backend::pressureReading(Motion({{2, 37.5}}, {1}).event, axis);
    ASSERT_TRUE(reading) << "the pressure alone, without x and y";
    EXPECT_NEAR(reading->pressure, 0.5, 1e-9);
}

TEST(PressureReading, AnAxisWithoutARangeReadsAsNoPressure) {
    EXPECT_EQ(backend::normalizedPressure({.number = 0, .minimum = 5, .maximum = 5}, 5), 0);
    EXPECT_EQ(backend::normalizedPressure({.number = 0, .minimum = 10, .maximum = 20}, 5), 0);
    EXPECT_EQ(backend::normalizedPressure({.number = 0, .minimum = 10, .maximum = 20}, 15), 0.5);
}

} // namespace
