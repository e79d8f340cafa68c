/*
 * Checks opposite() on alignments: each side and each corner maps to the one across the centre,
 * the centre maps to itself, and any alignment whose vertical part is a text baseline comes back
 * as the centre, even when its horizontal part is leading.
 */
#include "trellis/foundation/AlignmentOpposite.h"

#include <gtest/gtest.h>

namespace {

TEST(AlignmentOpposite, SidesAndCornersSwapAndEverythingElseIsCentred) {
    using A = ui::Alignment;
    using H = ui::HorizontalAlignment;
    using V = ui::VerticalAlignment;
    const std::vector<std::pair<A, A>> cases{
        {A::top(), A::bottom()},
        {A::bottom(), A::top()},
        {A::leading(), A::trailing()},
        {A::trailing(), A::leading()},
        {A::topLeading(), A::bottomTrailing()},
        {A::topTrailing(), A::bottomLeading()},
        {A::bottomLeading(), A::topTrailing()},
        {A::bottomTrailing(), A::topLeading()},
        {A::center(), A::center()},
        {A{H::leading, V::firstTextBaseline}, A::center()},
        {A{H::center, V::lastTextBaseline}, A::center()},
    };
    for (const auto& [alignment, expected] : cases)
        EXPECT_EQ(opposite(alignment), expected);
}

} // namespace
