// The stepper's scale: counts, rounding, edges, clamping and stepping per direction, for bounded
// and unbounded, discrete and continuous sources.
#include "trellis/values/TrellisStepperSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Source = TrellisStepperSource<double>;
using Direction = TrellisStepperDirection;

namespace {

// Counts are marks: 0...255 by 5 gives 255 / 5 + 1 = 52, 0...10 by 3 gives ⌊10 / 3⌋ + 1 = 4, and
// 0...1 by 0.25 gives 5. A zero or negative step, a count too large, or an infinite range gives
// none.
TEST(TrellisStepperSource, KindsAndCounts) {
    struct Case {
        const char* name;
        Source source;
        bool finite, continuous;
        std::optional<int> count;
    };
    const std::vector<Case> cases{
        {"finite 0...255 by 5", Source::finite(0, 255, 5), true, false, 52},
        {"finite 0...10 by 3", Source::finite(0, 10, 3), true, false, 4},
        {"finite continuous", Source::finiteContinuous(0, 1, 0.25), true, true, 5},
        {"infinite", Source::infinite(), false, false, std::nullopt},
        {"infinite continuous", Source::infiniteContinuous(2), false, true, std::nullopt},
        // Outside what a count can be: no count, as if unbounded at the ends.
        {"zero step", Source::finite(0, 10, 0), true, false, std::nullopt},
        {"negative step", Source::finite(0, 10, -1), true, false, std::nullopt},
        {"too many steps", Source::finite(0, 1e300, 1e-10), true, false, std::nullopt},
        {"infinite range", Source::finite(0, std::numeric_limits<double>::infinity(), 1), true, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.source.isFinite(), c.finite);
        EXPECT_EQ(c.source.isContinuous(), c.continuous);
        EXPECT_EQ(c.source.count(), c.count);
    }
    // An unbounded source without an argument steps by 1.
    EXPECT_EQ(Source::infinite().step(), 1);
    // 25 on the 0...255 by 5 scale is 25 / 5 = 5 steps from the lower bound.
    EXPECT_EQ(Source::finite(0, 255, 5).progress(25), 5);
    EXPECT_FALSE(Source::infinite(3).progress(25));
}

// round returns the whole step toward the base and the leftover offset. For 10...20 by 4 and 17:
// 17 − 10 = 7, one whole step gives 14, and the offset is 3. For an unbounded source the base is
// 0, so −2.5 goes to −2 with an offset of −0.5.
TEST(TrellisStepperSource, RoundingMovesTowardTheBaseToAWholeStep) {
    struct Case {
        Source source;
        double v, value, offset;
    };
    const std::vector<Case> cases{
        {Source::infinite(), 2.75, 2, 0.75},
        {Source::infinite(), -2.5, -2, -0.5}, // the remainder keeps the sign
        {Source::finite(10, 20, 4), 17, 14, 3},
        {Source::finite(0, 10, 3), 10, 9, 1},
        {Source::finite(0, 10, 3), 6, 6, 0}, // on a step: itself
        {Source::infiniteContinuous(0.5), 1.25, 1, 0.25},
        // Without a step there is nothing to round to: the value itself, no offset.
        {Source::finite(0, 10, 0), 4.25, 4.25, 0},
        {Source::infinite(0), -2.5, -2.5, 0},
        {Source::infinite(std::numeric_limits<double>::infinity()), 7, 7, 0},
    };
    for (const Case& c : cases) {
        const auto r = c.source.round(c.v);
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.v;
        EXPECT_DOUBLE_EQ(r.offset, c.offset) << c.v;
    }
}

// Near an edge means within one step of an end, so 2 < 0 + 3 counts. reachesUpper(9, 1) holds
// because 9 ≥ 10 − 1. clamped with an inset limits values to 1...9.
TEST(TrellisStepperSource, EdgesAndClampingOfABoundedSourceOnly) {
    const Source bounded = Source::finite(0, 10, 3);
    EXPECT_TRUE(bounded.isNearEdge(8)); // 8 > 10 − 3
    EXPECT_TRUE(bounded.isNearEdge(2));
    EXPECT_FALSE(bounded.isNearEdge(5));
    EXPECT_TRUE(bounded.reachesUpper(9, 1));
    EXPECT_FALSE(bounded.reachesUpper(8, 1));
    EXPECT_TRUE(bounded.reachesLower(0, 0));
    EXPECT_FALSE(bounded.reachesLower(1, 0));
    EXPECT_EQ(bounded.clamped(12), 10);
    EXPECT_EQ(bounded.clamped(-1), 0);
    EXPECT_EQ(bounded.clamped(5), 5);
    EXPECT_EQ(bounded.clamped(9.5, 1), 9); // inset from both ends
    EXPECT_EQ(bounded.clamped(0.5, 1), 1);

    // An unbounded source has no edges, never reaches an end, and clamps nothing.
    for (const Source& unbounded : {Source::infinite(), Source::infiniteContinuous(3)}) {
        for (double v : {-1e9, -1.0, 0.0, 7.5, 1e9}) {
            EXPECT_FALSE(unbounded.isNearEdge(v));
            EXPECT_FALSE(unbounded.reachesUpper(v, 0));
            EXPECT_FALSE(unbounded.reachesLower(v, 0));
            EXPECT_EQ(unbounded.clamped(v), v);
        }
    }
}

// 9 stepped by 3 is 12 going up (clamped to 10) or 6 going down. An alternate direction reverses
// how values grow, and it swaps which bound is the start edge.
TEST(TrellisStepperSource, SteppingFollowsTheWayValuesGrowAndTheEdgesFollowTheAxis) {
    const Source s = Source::finite(0, 10, 3);
    struct Case {
        Direction direction;
        double next;       // 9 stepped by 3, clamped
        bool startAtUpper; // whether the start edge is the upper bound
    };
    const std::vector<Case> cases{
        {Direction::horizontal, 10, false},
        {Direction::horizontalAlternate, 6, true},
        {Direction::vertical, 6, false},
        {Direction::verticalAlternate, 10, true},
    };
    for (const Case& c : cases) {
        // The trace takes the direction's name from the RawStringEnum table, indexed by the enum's
        // value.
        SCOPED_TRACE(foundation::RawStringEnum<Direction>::cases[static_cast<int>(c.direction)].second);
        EXPECT_EQ(s.nextValue(9, c.direction, 3, true), c.next);
        EXPECT_EQ(s.reachesStartEdge(10, 0, c.direction), c.startAtUpper);
        EXPECT_EQ(s.reachesStartEdge(0, 0, c.direction), !c.startAtUpper);
        EXPECT_EQ(s.reachesEndEdge(10, 0, c.direction), !c.startAtUpper);
    }
    EXPECT_EQ(s.nextValue(9, Direction::horizontal, 3, false), 12); // unclamped
    // 9 − 30 = −21: the vertical direction steps down, and an unbounded source has nothing to
    // clamp to.
    EXPECT_EQ(Source::infinite().nextValue(9, Direction::vertical, 30, true), -21);
}

} // namespace
