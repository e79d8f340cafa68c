// Transitions with two sides and their own animation.
#include "tests/views/ViewTestSupport.h"

#include "platform/views/animation/Animation.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

namespace {

/// A view that comes and goes with a transition that only fades on the way out, at its own pace.
class Leaving final : public Component<Leaving> {
  public:
    static inline Binding<bool> shown = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto s = cx.state<bool>("shown", true);
        shown = s.binding();
        const AnyTransition fadeOut = AnyTransition::asymmetric(
            AnyTransition::identity(), AnyTransition::opacity().animation(Animation::linear(0.2)));
        return VStack({If(s.get(), Box().frame(10, 10).transition(fadeOut)), Box().frame(10, 10)});
    }
};

TEST(Transitions, AnAsymmetricTransitionWithItsOwnAnimationFadesOnlyOnTheWayOut) {
    TestHost t(Leaving(), {100, 100});
    Leaving::shown.set(false); // no animation in the change: the transition brings its own
    t.flush();
    t.advance(0.1);
    auto commands = t.displayList().commands;
    ASSERT_TRUE(std::holds_alternative<dl::PushLayer>(commands[0])) << "still drawn while it fades out";
    EXPECT_NEAR(std::get<dl::PushLayer>(commands[0]).opacity, 0.5, 0.1);
    t.advance(0.2);
    EXPECT_EQ(t.displayList().commands.size(), 1u);

    withAnimation(Animation::linear(0.2), [] { Leaving::shown.set(true); });
    t.flush();
    t.advance(0.05);
    commands = t.displayList().commands;
    EXPECT_EQ(commands.size(), 2u) << "the insertion is the identity: shown at once, without a layer";
    EXPECT_TRUE(std::holds_alternative<dl::FillPath>(commands[0]));
}

TEST(Transitions, AsymmetricTransitionsKeepTheirTwoSidesThroughCombining) {
    const AnyTransition t = AnyTransition::asymmetric(AnyTransition::scale(0.5), AnyTransition::opacity())
                                .combined(AnyTransition::opacity());
    EXPECT_TRUE(t.insertion().scales());
    EXPECT_TRUE(t.insertion().fades());
    EXPECT_TRUE(t.removal().fades());
    EXPECT_FALSE(t.removal().scales());
    EXPECT_EQ(AnyTransition::opacity().removal(), AnyTransition::opacity());
    EXPECT_FALSE(t == AnyTransition::opacity().combined(AnyTransition::scale(0.5)));
    EXPECT_EQ(AnyTransition::opacity().animation(Animation::linear(0.2)).removal().attachedAnimation(),
              Animation::linear(0.2));
}

/// A box that fades in and out, beside one that stays.
class Fading final : public Component<Fading> {
  public:
    static inline Binding<bool> shown = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto s = cx.state<bool>("shown", false);
        shown = s.binding();
        return VStack(
            {If(s.get(), Box().frame(10, 10).transition(AnyTransition::opacity())), Box().frame(10, 10)});
    }
};

// A view that leaves while its fade-in has not yet shown anything (a pointer passing quickly over
// a row of hover effects) leaves nothing behind to fade out; one already seen fades out as usual.
TEST(Transitions, AViewThatLeavesBeforeItsFadeInShowsIsNotDrawnWhileLeaving) {
    struct Case {
        double shownFor;
        bool drawnWhileLeaving;
    };
    for (const Case c : {Case{0, false}, Case{0.0002, false}, Case{0.01, true}, Case{0.1, true}}) {
        TestHost t(Fading(), {100, 100});
        withAnimation(Animation::linear(0.2), [] { Fading::shown.set(true); });
        t.flush();
        t.advance(c.shownFor);
        withAnimation(Animation::linear(0.2), [] { Fading::shown.set(false); });
        t.flush();
        t.advance(0.001);
        EXPECT_EQ(t.displayList().commands.size() > 1, c.drawnWhileLeaving)
            << "shown for " << c.shownFor << " s";
        t.advance(0.3);
        EXPECT_EQ(t.displayList().commands.size(), 1u);
    }
}

/// A 40-point box that comes and goes with the slide transition.
class Sliding final : public Component<Sliding> {
  public:
    static inline Binding<bool> shown = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto s = cx.state<bool>("shown", false);
        shown = s.binding();
        return VStack(
            {If(s.get(), Box().frame(40, 10).transition(AnyTransition::slide())), Box().frame(10, 10)});
    }
};

TEST(Transitions, SlideComesInFromTheLeadingEdgeAndLeavesTowardsTheTrailingEdge) {
    TestHost t(Sliding(), {100, 100});
    auto translation = [&] {
        for (const auto& command : t.displayList().commands)
            if (const auto* push = std::get_if<dl::PushTransform>(&command))
                return push->transform.tx;
        return 0.0;
    };
    withAnimation(Animation::linear(0.2), [] { Sliding::shown.set(true); });
    t.flush();
    t.advance(0.1);
    EXPECT_NEAR(translation(), -20, 4); // halfway in, from the left
    t.advance(0.2);
    EXPECT_EQ(translation(), 0);
    withAnimation(Animation::linear(0.2), [] { Sliding::shown.set(false); });
    t.flush();
    t.advance(0.1);
    EXPECT_NEAR(translation(), 20, 4); // halfway out, to the right
    EXPECT_EQ(AnyTransition::slide().insertion().moveEdge(), Edge::leading);
    EXPECT_EQ(AnyTransition::slide().removal().moveEdge(), Edge::trailing);
}

} // namespace
