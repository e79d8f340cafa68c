/*
 * Checks three small helpers: chunked, which cuts a vector into consecutive runs of a given
 * length; clamped, which limits any ordered value to a closed range; and edgeInsets, which puts
 * one length on a chosen set of edges.
 */
#include "trellis/foundation/Chunked.h"
#include "trellis/foundation/Clamped.h"
#include "trellis/foundation/EdgeInsetsExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct ChunkCase {
    int count;
    std::ptrdiff_t size;
    std::vector<std::size_t> chunkSizes;
};

TEST(SmallExtensions, ChunkedCutsInOrderAndTakesSizesBelowOneAsOne) {
    // Only the last chunk may be shorter (7 by 3 gives 3, 3, 1), a size of 0 or below acts as 1,
    // and an empty input yields no chunks at all.
    const std::vector<ChunkCase> cases{
        {7, 3, {3, 3, 1}}, {5, 5, {5}},       {0, 3, {}},      {6, 3, {3, 3}}, {2, 10, {2}},
        {3, 1, {1, 1, 1}}, {3, 0, {1, 1, 1}}, {2, -4, {1, 1}}, {0, 0, {}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " by " + std::to_string(c.size));
        std::vector<int> elements(static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            elements[static_cast<std::size_t>(i)] = i;
        const auto chunks = chunked(elements, c.size);
        std::vector<std::size_t> sizes;
        std::vector<int> joined;
        for (const auto& chunk : chunks) {
            sizes.push_back(chunk.size());
            joined.insert(joined.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(sizes, c.chunkSizes);
        // Joining the chunks must give the input back, so nothing is lost, repeated or reordered.
        EXPECT_EQ(joined, elements);
    }
}

TEST(SmallExtensions, ClampedKeepsInsideValuesAndStopsAtTheBounds) {
    EXPECT_EQ(clamped(5, 0, 3), 3);
    EXPECT_EQ(clamped(-1, 0, 3), 0);
    EXPECT_EQ(clamped(2, 0, 3), 2);
    EXPECT_EQ(clamped(9, 4, 4), 4);
    EXPECT_EQ(clamped(0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ(clamped(std::numeric_limits<double>::infinity(), 0.0, 1.0), 1.0);
    EXPECT_EQ(clamped(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0), 0.0);
    EXPECT_EQ(clamped(std::string("m"), std::string("a"), std::string("f")), "f");
}

TEST(SmallExtensions, EdgeInsetsFromASetOfEdges) {
    EXPECT_EQ(edgeInsets(ui::EdgeSet::none(), 5), ui::EdgeInsets{});
    EXPECT_EQ(edgeInsets(ui::EdgeSet::all(), 5), (ui::EdgeInsets{5, 5, 5, 5}));
    EXPECT_EQ(edgeInsets(ui::EdgeSet::horizontal(), 5), (ui::EdgeInsets{0, 5, 0, 5}));
    // Insets run top, leading, bottom, trailing, as the horizontal case shows, so top and trailing
    // give {2, 0, 0, 2}.
    EXPECT_EQ(edgeInsets(ui::EdgeSet::top() | ui::EdgeSet::trailing(), 2), (ui::EdgeInsets{2, 0, 0, 2}));
    EXPECT_EQ(edgeInsets(3), (ui::EdgeInsets{3, 3, 3, 3}));
    EXPECT_EQ(edgeInsetsZero, (ui::EdgeInsets{0, 0, 0, 0}));
}

} // namespace
