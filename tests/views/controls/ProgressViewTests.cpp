/*
 * Checks the progress view through the fills the test host draws. The spinner's spoke alphas show
 * which spoke leads as time advances, and its size follows the control size. The bar draws a track
 * plus a tinted fill whose width is the fraction done of the track, capped at full. It draws no
 * fill when the fraction is zero, not a number, or its total is zero.
 */
#include "platform/views/controls/ProgressView.h"

#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/StyleModifiers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

std::vector<dl::FillPath> fills(TestHost& t) {
    std::vector<dl::FillPath> result;
    // Keeps only fill commands, in display-list order.
    for (const dl::Command& c : t.displayList().commands) {
        if (const auto* f = std::get_if<dl::FillPath>(&c))
            result.push_back(*f);
    }
    return result;
}

// The index of the most opaque spoke in the current drawing.
int brightestSpoke(TestHost& t) {
    const auto spokes = fills(t);
    // Returns -1 when nothing is drawn. The strict comparison keeps the first spoke among equally
    // opaque ones.
    int best = -1;
    double alpha = -1;
    for (size_t i = 0; i < spokes.size(); ++i) {
        const double a = std::get<RGBA>(spokes[i].paint).alpha;
        if (a > alpha)
            alpha = a, best = int(i);
    }
    return best;
}

TEST(ProgressViewTest, SpinnerTurnsWhileOnScreen) {
    TestHost t(ProgressView(), {100, 100});
    EXPECT_EQ(t.frame(t.root()).size, (Size{32, 32}));
    ASSERT_EQ(fills(t).size(), size_t(SpinnerNode::spokes));
    const int first = brightestSpoke(t);
    // One spoke's share of the period advances the leading spoke by one, wrapping after the last.
    t.advance(SpinnerNode::period / SpinnerNode::spokes);
    const int next = brightestSpoke(t);
    EXPECT_EQ(next, (first + 1) % SpinnerNode::spokes);
    // Whole turns bring the drawing back to the same leading spoke.
    t.advance(SpinnerNode::period * 3); // whole turns later: one step on again
    EXPECT_EQ(brightestSpoke(t), next);
}

TEST(ProgressViewTest, SpinnerSizeFollowsTheControlSize) {
    TestHost t(ProgressView().controlSize(ControlSize::small).accessibilityIdentifier("p"), {100, 100});
    EXPECT_EQ(t.frame(t.findIdentifier("p")).size, (Size{16, 16}));
    EXPECT_EQ(SpinnerNode::leadingSpoke(0), 0);
    // Just before a full period the leading spoke is the last one.
    EXPECT_EQ(SpinnerNode::leadingSpoke(SpinnerNode::period * 0.99), SpinnerNode::spokes - 1);
}

TEST(ProgressViewTest, BarFillsTheFractionDoneWithTheTint) {
    struct Case {
        std::string name;
        ProgressView view;
        double filledWidth; // negative: no fill drawn
    };
    // On a 200-point track: 0.25 gives 50, 3 of 4 gives 150, and 7 of 4 is capped at 200.
    const std::vector<Case> cases = {
        {"quarter", ProgressView(0.25), 50},         {"of a total", ProgressView(3, 4), 150},
        {"over the total", ProgressView(7, 4), 200}, {"nothing done", ProgressView(0), -1},
        {"not a number", ProgressView(NAN), -1},     {"zero total", ProgressView(1, 0), -1},
    };
    for (const Case& c : cases) {
        TestHost t(View(c.view).tint(Color::green()).frame(200, std::nullopt), {200, 100});
        const auto drawn = fills(t);
        ASSERT_FALSE(drawn.empty()) << c.name;
        // The 6-point track is centred in the 100-point-high host: 47 + 3 = 50.
        EXPECT_EQ(drawn[0].path.boundingRect(), Rect(0, 47, 200, 6)) << c.name;
        if (c.filledWidth < 0) {
            EXPECT_EQ(drawn.size(), 1u) << c.name;
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u) << c.name;
        EXPECT_NEAR(drawn[1].path.boundingRect().width(), c.filledWidth, 1e-9) << c.name;
        EXPECT_EQ(drawn[1].paint, Paint(Color::green().resolve())) << c.name;
    }
}

} // namespace
