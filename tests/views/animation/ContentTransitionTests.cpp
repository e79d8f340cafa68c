// Content transitions of leaves: numbers that roll their changed digits up or down, the
// identity that shows a change at once, and views that move in from an edge.
#include "tests/views/ViewTestSupport.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/animation/ContentTransition.h"
#include "platform/views/drawing/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ui;
using namespace viewtest;

namespace {

/// A number shown under a content transition; `number` and `transition` are set by the tests.
class Counter final : public Component<Counter> {
  public:
    // The binding is replaced on each body run with the live state's binding, so a test can set
    // the number from outside once the host has rendered; the constant only fills the slot before
    // that.
    static inline Binding<double> number = Binding<double>::constant(0);
    // Chooses the transition from the value being shown; tests swap it, and TearDown restores this
    // value-driven form.
    static inline std::function<ContentTransition(double)> transition = [](double v) {
        return ContentTransition::numericText(v);
    };
    View body(Context& cx) const {
        // Every test starts from 19, a two-digit number whose units digit is 9.
        auto state = cx.state<double>("number", 19);
        number = state.binding();
        // The value is truncated to an int before it is printed, but the transition still gets the
        // unrounded double.
        return Text::verbatim(std::to_string(int(state.get()))).contentTransition(transition(state.get()));
    }
};

/// The characters drawn, each with where it is drawn and at what layer opacity.
struct DrawnGlyph {
    std::string text;
    Point origin;
    double opacity;
};

std::vector<DrawnGlyph> drawnGlyphs(TestHost& t) {
    std::vector<DrawnGlyph> out;
    // Starts at 1 so text drawn outside any layer reports full strength.
    std::vector<double> layers{1};
    for (const auto& c : t.displayList().commands) {
        if (auto* layer = std::get_if<dl::PushLayer>(&c))
            layers.push_back(layers.back() * layer->opacity);
        else if (std::holds_alternative<dl::PushClip>(c) || std::holds_alternative<dl::PushTransform>(c) ||
                 std::holds_alternative<dl::PushMask>(c))
            layers.push_back(layers.back());
        else if (std::holds_alternative<dl::Pop>(c))
            layers.pop_back();
        else if (auto* text = std::get_if<dl::DrawText>(&c))
            out.push_back({text->layout->request.text, text->origin, layers.back()});
    }
    return out;
}

// Returns the first glyph in draw order whose text matches exactly, or null; with repeated
// characters only the earliest is found.
const DrawnGlyph* glyph(const std::vector<DrawnGlyph>& glyphs, const std::string& text) {
    for (const auto& g : glyphs)
        if (g.text == text)
            return &g;
    return nullptr;
}

class ContentTransitionTest : public ::testing::Test {
  protected:
    // The transition is a static shared by all tests, so without this reset one test's override
    // would carry into the next.
    void TearDown() override {
        Counter::transition = [](double v) { return ContentTransition::numericText(v); };
    }
};

TEST_F(ContentTransitionTest, ChangedDigitsRollUpWhenTheValueGrowsAndDownWhenItShrinks) {
    struct Case {
        const char* name;
        double to;
        bool risesFromBelow;
    };
    // 19 to 25 changes both digits, while 19 to 12 keeps the tens digit "1"; the direction comes
    // from comparing the new value with 19.
    for (const Case& c : {Case{"19 to 25 counts up", 25, true}, Case{"19 to 12 counts down", 12, false}}) {
        SCOPED_TRACE(c.name);
        // A fresh host per case gives a fresh state starting at 19.
        TestHost t(Counter(), {100, 30});
        // Read before the change; its top edge is the resting line the moving digits are compared
        // against.
        const Rect frame = t.frame(t.findText("19"));
        withAnimation(Animation::linear(1), [&] { Counter::number.set(c.to); });
        t.flush();
        // Moves the one-second linear animation to its midpoint.
        t.advance(0.5);
        const auto glyphs = drawnGlyphs(t);
        // The tens digit is the same and stays still at full strength.
        const DrawnGlyph* tens = glyph(glyphs, "1");
        // Only 19 to 12 keeps the tens digit; for 25 the "1" is itself leaving, so it is not
        // checked here.
        if (c.to < 20) {
            ASSERT_NE(tens, nullptr);
            EXPECT_EQ(tens->origin.y, frame.minY());
            EXPECT_EQ(tens->opacity, 1);
        }
        // Example: 25 % 10 gives "5" and 12 % 10 gives "2"; the leaving units digit is "9" in both
        // cases.
        const std::string newUnits = std::to_string(int(c.to) % 10);
        const DrawnGlyph* entering = glyph(glyphs, newUnits);
        const DrawnGlyph* leaving = glyph(glyphs, "9");
        ASSERT_NE(entering, nullptr);
        ASSERT_NE(leaving, nullptr);
        // At the midpoint of a linear animation, the entering digit has faded in to about 0.5 and
        // the leaving one has faded out to about 0.5.
        EXPECT_NEAR(entering->opacity, 0.5, 0.01);
        EXPECT_NEAR(leaving->opacity, 0.5, 0.01);
        // Both units digits stand at the units place, moving in opposite ways.
        EXPECT_EQ(entering->origin.x, leaving->origin.x);
        // A greater y is lower: counting up, the new digit rises from below and the old one leaves
        // upward; counting down is the mirror image.
        if (c.risesFromBelow) {
            EXPECT_GT(entering->origin.y, frame.minY());
            EXPECT_LT(leaving->origin.y, frame.minY());
        } else {
            EXPECT_LT(entering->origin.y, frame.minY());
            EXPECT_GT(leaving->origin.y, frame.minY());
        }
        // 0.6 more seconds brings the time to 1.1, past the animation's one-second end.
        t.advance(0.6);
        const auto settled = drawnGlyphs(t);
        ASSERT_EQ(settled.size(), 1u) << "once over, the text draws whole again";
        EXPECT_EQ(settled[0].text, std::to_string(int(c.to)));
    }
}

TEST_F(ContentTransitionTest, AFixedDirectionOverridesTheValuesAndALongerNumberKeepsItsDigitsAtTheEnd) {
    // The boolean form fixes the direction whatever the values, so 19 to 119 counts down although
    // it grows.
    Counter::transition = [](double) { return ContentTransition::numericText(/*countsDown:*/ true); };
    TestHost t(Counter(), {100, 30});
    const Rect before = t.frame(t.findText("19"));
    withAnimation(Animation::linear(1), [&] { Counter::number.set(119); });
    t.flush();
    t.advance(0.5);
    auto glyphs = drawnGlyphs(t);
    // Sorting by x puts the new leading "1" first and the unchanged "9" last, whatever the draw
    // order.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.origin.x < b.origin.x; });
    // "19" → "119": the last two characters are unchanged and stay still; the new leading "1"
    // comes in from above because the transition was told to count down.
    ASSERT_EQ(glyphs.size(), 3u);
    // The new text is laid out at its final size at once, so its top edge is the resting line.
    const Rect after = t.frame(t.findText("119"));
    EXPECT_EQ(glyphs[0].text, "1");
    EXPECT_LT(glyphs[0].origin.y, after.minY());
    EXPECT_NEAR(glyphs[0].opacity, 0.5, 0.01);
    EXPECT_EQ(glyphs[2].text, "9");
    EXPECT_EQ(glyphs[2].opacity, 1);
    EXPECT_GT(after.width(), before.width());
}

TEST_F(ContentTransitionTest, TheIdentityShowsTheNewTextAtOnceAndTheDefaultCrossFades) {
    // With the identity, only the new text is drawn mid-animation, at full strength.
    Counter::transition = [](double) { return ContentTransition::identity(); };
    {
        TestHost t(Counter(), {100, 30});
        withAnimation(Animation::linear(1), [&] { Counter::number.set(25); });
        t.flush();
        t.advance(0.5);
        const auto glyphs = drawnGlyphs(t);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].text, "25");
        EXPECT_EQ(glyphs[0].opacity, 1);
    }
    // interpolate draws the old and new text whole and crossfades them, rather than working digit
    // by digit.
    Counter::transition = [](double) { return ContentTransition::interpolate(); };
    TestHost t(Counter(), {100, 30});
    withAnimation(Animation::linear(1), [&] { Counter::number.set(25); });
    t.flush();
    t.advance(0.5);
    const auto glyphs = drawnGlyphs(t);
    // The old text is drawn first, then the new one, which is halfway faded in.
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].text, "19");
    EXPECT_EQ(glyphs[1].text, "25");
    EXPECT_NEAR(glyphs[1].opacity, 0.5, 0.01);
}

// countsDownFrom is true only when the new value is below the previous one. Equal values, a
// missing previous value and a non-numeric transition do not count down. The fixed true form
// counts down even from 0.
TEST(ContentTransitionDirection, TheValueFormComparesWithThePreviousValue) {
    EXPECT_FALSE(ContentTransition::numericText(5.0).countsDownFrom(4));
    EXPECT_TRUE(ContentTransition::numericText(3.0).countsDownFrom(4));
    EXPECT_FALSE(ContentTransition::numericText(4.0).countsDownFrom(4));
    EXPECT_FALSE(ContentTransition::numericText(4.0).countsDownFrom(std::nullopt));
    EXPECT_TRUE(ContentTransition::numericText(true).countsDownFrom(0));
    EXPECT_FALSE(ContentTransition::opacity().countsDownFrom(9));
}

/// A box that comes and goes with a move from the trailing edge.
class Mover final : public Component<Mover> {
  public:
    // Rebound on each body run, like Counter::number.
    static inline Binding<bool> shown = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto state = cx.state<bool>("shown", false);
        shown = state.binding();
        ViewList children;
        // The box is in the stack only while shown, so toggling inserts or removes it, and that is
        // what runs the transition.
        if (state.get())
            children.push_back(Box().frame(40, 20).transition(AnyTransition::move(Edge::trailing)));
        return HStack({.spacing = 0}, children).frame(100, 20);
    }
};

TEST(MoveTransition, AViewSlidesInFromItsEdgeByItsOwnWidthAndOutTheSameWay) {
    TestHost t(Mover(), {100, 20});
    withAnimation(Animation::linear(1), [] { Mover::shown.set(true); });
    t.flush();
    // A quarter into the one-second insertion, the box is still offset toward the trailing edge by
    // 40 × 0.75 = 30 of its own width.
    t.advance(0.25);
    // Returns the x translation of the first pushed transform, or nothing once no transform is
    // drawn, as when the box rests in place.
    auto offsetX = [&]() -> std::optional<CGFloat> {
        for (const auto& c : t.displayList().commands)
            if (auto* transform = std::get_if<dl::PushTransform>(&c))
                return transform->transform.tx;
        return std::nullopt;
    };
    ASSERT_TRUE(offsetX());
    EXPECT_NEAR(*offsetX(), 30, 0.5); // three quarters of its 40 points still to go
    t.advance(1);
    // At 1.25 seconds the insertion is over and the box is drawn without a transform.
    EXPECT_FALSE(offsetX());
    withAnimation(Animation::linear(1), [] { Mover::shown.set(false); });
    t.flush();
    t.advance(0.5);
    ASSERT_TRUE(offsetX());
    // Removal moves toward the same edge: halfway out gives 40 × 0.5 = 20.
    EXPECT_NEAR(*offsetX(), 20, 0.5);
}

} // namespace
