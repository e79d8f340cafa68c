/*
 * Tests the animation engine in two layers. The first is the timing curves themselves: linear,
 * Bézier and spring fractions over time. The second is small components that keep their state
 * binding in a static member, so a test can change state inside or outside withAnimation, flush a
 * TestHost and step its clock. Each test then reads the display list to see what is drawn
 * mid-flight, often differing from the final layout, and when the animation ends.
 */
#include "tests/views/ViewTestSupport.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Spacer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ui;
using namespace viewtest;

namespace {

TEST(AnimationCurves, TimingCurvesStartAtZeroEndAtOneAndKeepTheirShape) {
    const auto linear = Animation::linear(1);
    EXPECT_DOUBLE_EQ(linear.fraction(0.25), 0.25);
    const auto ease = Animation::easeInOut(0.2);
    // Halfway through a 0.2-second ease-in-out, the curve is at 0.5; a quarter of the way through,
    // it is still below a quarter.
    EXPECT_NEAR(ease.fraction(0.1), 0.5, 1e-6);
    EXPECT_LT(ease.fraction(0.05), 0.25);
    EXPECT_EQ(ease.fraction(0), 0);
    // Time past the duration stays at 1.
    EXPECT_EQ(ease.fraction(0.3), 1);
    EXPECT_TRUE(ease.isComplete(0.2));
    EXPECT_FALSE(ease.isComplete(0.19));
    // A half-second delay holds the fraction at 0 through the first half second.
    EXPECT_EQ(Animation::linear(1).delay(0.5).fraction(0.5), 0);
}

// The Bézier curves solved for their x, against values of the same curves solved by bisection
// to full precision: near both ends, where the curves are flattest, and between.
TEST(AnimationCurves, BezierCurvesMatchTheirExactValuesAcrossTheWholeRange) {
    struct Case {
        Animation animation;
        double x, y;
    };
    // Pairs of elapsed time and expected fraction for one-second curves; the tolerance of 1e-8
    // holds even near 0 and 1.
    const Case cases[] = {
        {Animation::easeIn(1), 0.0001, 0.0000000189},  {Animation::easeIn(1), 0.25, 0.0934646507},
        {Animation::easeIn(1), 0.5, 0.3153568126},     {Animation::easeIn(1), 0.9999, 0.9998279032},
        {Animation::easeOut(1), 0.0001, 0.0001720968}, {Animation::easeOut(1), 0.1, 0.1605721542},
        {Animation::easeOut(1), 0.9, 0.9829733903},    {Animation::easeOut(1), 0.9999, 0.9999999811},
        {Animation::easeInOut(1), 0.1, 0.0197224535},  {Animation::easeInOut(1), 0.25, 0.1291619310},
        {Animation::easeInOut(1), 0.9, 0.9802775465},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.animation.fraction(c.x), c.y, 1e-8) << "at " << c.x;
}

TEST(AnimationCurves, SpringsSettleAndOnlyUnderdampedOnesOvershoot) {
    const auto critical = Animation::spring(0.2, 1.0, 0);
    double previous = 0, peak = 0;
    // The spring named critical must never fall back; the 1e-12 allows for rounding.
    for (double t = 0; t <= critical.duration(); t += 0.005) {
        const double f = critical.fraction(t);
        EXPECT_GE(f + 1e-12, previous);
        previous = f;
    }
    EXPECT_NEAR(critical.fraction(critical.duration()), 1, 0.002);
    const auto bouncy = Animation::spring(0.5, 0.3);
    for (double t = 0; t <= bouncy.duration(); t += 0.005)
        peak = std::max(peak, bouncy.fraction(t));
    // The bouncy spring passes 1.1 before it settles at 1.
    EXPECT_GT(peak, 1.1);
    EXPECT_NEAR(bouncy.fraction(bouncy.duration()), 1, 0.002);
}

class Mover final : public Component<Mover> {
  public:
    // Rebound on every body pass, so a test can set the component's state from outside.
    static inline Binding<bool> moved = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto state = cx.state<bool>("moved", false);
        moved = state.binding();
        // The leading spacer's width of 0 or 100 is what moves the box.
        return HStack({.spacing = 0}, {Spacer().frame(state.get() ? 100.0 : 0.0, 10),
                                       Box().frame(20, 20).accessibilityIdentifier("box"), Spacer()})
            .frame(200, 20);
    }
};

// Takes the first fill command as the box; it returns an empty rectangle when nothing is filled.
Rect drawnBox(TestHost& t) {
    for (const auto& c : t.displayList().commands)
        if (auto* fill = std::get_if<dl::FillPath>(&c))
            return fill->path.boundingRect();
    return {};
}

TEST(Animations, WithAnimationInterpolatesFramesOnTheClock) {
    TestHost t(Mover(), {200, 20});
    EXPECT_EQ(drawnBox(t).minX(), 0);
    withAnimation(Animation::linear(1), [] { Mover::moved.set(true); });
    t.flush();
    // The layout jumps to 100 at once, while the drawing still shows the box at 0.
    EXPECT_EQ(t.frame(t.findIdentifier("box")).minX(), 100) << "the layout is final at once";
    EXPECT_EQ(drawnBox(t).minX(), 0) << "the drawing starts where it was";
    t.advance(0.5);
    // Halfway through a linear one-second move from 0 to 100, the box is drawn at about 50.
    EXPECT_NEAR(drawnBox(t).minX(), 50, 1);
    t.advance(0.6);
    EXPECT_EQ(drawnBox(t).minX(), 100);
    EXPECT_FALSE(t.host().isAnimating());
    // Without a transaction the change shows at once.
    Mover::moved.set(false);
    t.flush();
    EXPECT_EQ(drawnBox(t).minX(), 0);
}

// The second animation starts from the drawn 50, not the laid-out 100: after half of its second,
// it is halfway to 0, at 25.
TEST(Animations, AnInterruptedAnimationContinuesFromWhereItShows) {
    TestHost t(Mover(), {200, 20});
    withAnimation(Animation::linear(1), [] { Mover::moved.set(true); });
    t.flush();
    t.advance(0.5);
    withAnimation(Animation::linear(1), [] { Mover::moved.set(false); });
    t.flush();
    EXPECT_NEAR(drawnBox(t).minX(), 50, 1);
    t.advance(0.5);
    EXPECT_NEAR(drawnBox(t).minX(), 25, 1);
}

class Fader final : public Component<Fader> {
  public:
    static inline Binding<bool> hovered = Binding<bool>::constant(false);
    static inline Binding<int> other = Binding<int>::constant(0);
    View body(Context& cx) const {
        auto h = cx.state<bool>("hovered", false);
        auto o = cx.state<int>("other", 0);
        hovered = h.binding();
        other = o.binding();
        return VStack(
            {Box().frame(10, 10).opacity(h.get() ? 1 : 0.2).animation(Animation::linear(0.1), h.get()),
             Box().frame(10, 10).opacity(o.get() ? 1 : 0.2)});
    }
};

// Collects the opacity of every layer command; a view at full opacity is drawn without a layer.
std::vector<double> layerOpacities(TestHost& t) {
    std::vector<double> out;
    for (const auto& c : t.displayList().commands)
        if (auto* layer = std::get_if<dl::PushLayer>(&c))
            out.push_back(layer->opacity);
    return out;
}

TEST(Animations, AnimationModifierAnimatesOnlyWhenItsValueChanges) {
    TestHost t(Fader(), {100, 100});
    EXPECT_EQ(layerOpacities(t), (std::vector<double>{0.2, 0.2}));
    Fader::hovered.set(true);
    Fader::other.set(1);
    t.flush();
    // The first view animates (its value changed); the second one, outside, jumps.
    EXPECT_EQ(layerOpacities(t), (std::vector<double>{0.2}));
    t.advance(0.05);
    const auto halfway = layerOpacities(t);
    ASSERT_EQ(halfway.size(), 1u);
    // 0.2 + (1 - 0.2) × 0.5 = 0.6 halfway through the 0.1-second animation.
    EXPECT_NEAR(halfway[0], 0.6, 0.05);
    t.advance(0.1);
    EXPECT_TRUE(layerOpacities(t).empty());
}

class Appearing final : public Component<Appearing> {
  public:
    static inline Binding<bool> shown = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto s = cx.state<bool>("shown", false);
        shown = s.binding();
        // The first box appears and disappears with a fade combined with a scale.
        return VStack({If(s.get(), Box().frame(10, 10).transition(
                                       AnyTransition::opacity().combined(AnyTransition::scale()))),
                       Box().frame(10, 10)});
    }
};

TEST(Transitions, ViewsFadeAndScaleInAndStayDrawnWhileLeaving) {
    TestHost t(Appearing(), {100, 100});
    EXPECT_EQ(t.displayList().commands.size(), 1u);
    withAnimation(Animation::linear(0.2), [] { Appearing::shown.set(true); });
    t.flush();
    t.advance(0.1);
    auto commands = t.displayList().commands;
    ASSERT_TRUE(std::holds_alternative<dl::PushLayer>(commands[0]));
    // Halfway through, the layer's opacity and the transform's x scale are both about 0.5.
    EXPECT_NEAR(std::get<dl::PushLayer>(commands[0]).opacity, 0.5, 0.1);
    ASSERT_TRUE(std::holds_alternative<dl::PushTransform>(commands[1]));
    EXPECT_NEAR(std::get<dl::PushTransform>(commands[1]).transform.a, 0.5, 0.1);
    t.advance(0.2);
    // Fully shown, it draws just two fills, one for each box.
    EXPECT_EQ(t.displayList().commands.size(), 2u) << "fully shown: no effect";

    withAnimation(Animation::linear(0.2), [] { Appearing::shown.set(false); });
    t.flush();
    EXPECT_EQ(t.findAll([](const Element& e) { return e.node().debugName() == "transition"; }).size(), 0u)
        << "gone from the tree at once";
    t.advance(0.1);
    commands = t.displayList().commands;
    // The leaving box is out of the element tree but still drawn until its transition ends.
    ASSERT_GT(commands.size(), 2u) << "still drawn while it fades out";
    EXPECT_NEAR(std::get<dl::PushLayer>(commands[0]).opacity, 0.5, 0.1);
    t.advance(0.2);
    EXPECT_EQ(t.displayList().commands.size(), 1u);
}

TEST(Transitions, WithoutAnAnimationViewsComeAndGoAtOnce) {
    TestHost t(Appearing(), {100, 100});
    Appearing::shown.set(true);
    t.flush();
    EXPECT_EQ(t.displayList().commands.size(), 2u);
    Appearing::shown.set(false);
    t.flush();
    EXPECT_EQ(t.displayList().commands.size(), 1u);
}

class Tinted final : public Component<Tinted> {
  public:
    static inline Binding<bool> red = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto r = cx.state<bool>("red", false);
        red = r.binding();
        return Box(r.get() ? RGBA{1, 0, 0, 1} : RGBA{0, 0, 1, 1}).frame(10, 10);
    }
};

TEST(Animations, ALeafThatChangesInAnAnimationCrossFades) {
    TestHost t(Tinted(), {10, 10});
    withAnimation(Animation::linear(0.2), [] { Tinted::red.set(true); });
    t.flush();
    t.advance(0.1);
    const auto commands = t.displayList().commands;
    // Mid cross-fade, the old blue box and the new red one are both drawn, each with its own
    // commands.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_NEAR(std::get<dl::PushLayer>(commands[0]).opacity, 0.5, 0.1);
    EXPECT_EQ(std::get<RGBA>(std::get<dl::FillPath>(commands[1]).paint), (RGBA{0, 0, 1, 1}));
    EXPECT_EQ(std::get<RGBA>(std::get<dl::FillPath>(commands[4]).paint), (RGBA{1, 0, 0, 1}));
    t.advance(0.2);
    // At the end only the red fill is left.
    EXPECT_EQ(t.displayList().commands.size(), 1u);
}

// A leaf without an equivalence test, so every rebuild hands the engine a new node.
class UntestedBoxNode final : public Primitive {
  public:
    Size sizeThatFits(ProposedSize p, const LeafContext&) const override { return p.replacingUnspecified(); }
    void draw(DrawContext& dc, Rect frame) const override {
        dc.add(dl::FillPath{Path::rect(frame), RGBA{0, 0, 1, 1}});
    }
};

class Rebuilt final : public Component<Rebuilt> {
  public:
    static inline Binding<bool> flag = Binding<bool>::constant(false);
    View body(Context& cx) const {
        auto f = cx.state<bool>("flag", false);
        flag = f.binding();
        (void)f.get();
        // The body reads the state, so it depends on it, and each change hands the engine a new
        // node.
        return View::make<UntestedBoxNode>().frame(10, 10);
    }
};

TEST(Animations, ALeafRebuiltWithTheSameLookIsNotFadedWithItself) {
    TestHost t(Rebuilt(), {10, 10});
    withAnimation(Animation::linear(0.2), [] { Rebuilt::flag.set(true); });
    t.flush();
    t.advance(0.1);
    const auto commands = t.displayList().commands;
    // The old and new nodes draw the same, so the box is drawn once, with no cross-fade.
    ASSERT_EQ(commands.size(), 1u) << "drawn once, at full opacity";
    EXPECT_TRUE(std::holds_alternative<dl::FillPath>(commands[0]));
}

/// An outline whose line width the test changes.
class Outlined final : public Component<Outlined> {
  public:
    static inline Binding<CGFloat> width = Binding<CGFloat>::constant(0);
    View body(Context& cx) const {
        auto w = cx.state<CGFloat>("width", 0);
        width = w.binding();
        return RoundedRectangle(4)
            .strokeBorder(AnyShapeStyle(Color(RGBA{1, 0, 0, 1})), w.get())
            .frame(40, 20);
    }
};

TEST(Animations, AStrokesLineWidthGrowsAndThinsOnTheClock) {
    TestHost t(Outlined(), {40, 20});
    // Collects every stroke in the current display list.
    const auto strokes = [&] {
        std::vector<dl::StrokePath> found;
        for (const auto& c : t.displayList().commands)
            if (const auto* stroke = std::get_if<dl::StrokePath>(&c))
                found.push_back(*stroke);
        return found;
    };
    EXPECT_TRUE(strokes().empty()) << "no line at width zero";
    withAnimation(Animation::linear(1), [] { Outlined::width.set(2); });
    t.flush();
    t.advance(0.25);
    auto shown = strokes();
    ASSERT_EQ(shown.size(), 1u) << "one line growing, not two cross-fading";
    // A quarter of the way from 0 to 2 gives 0.5.
    EXPECT_DOUBLE_EQ(shown[0].style.lineWidth, 0.5);
    // Still drawn inside the shape: inset by half the width shown.
    EXPECT_EQ(shown[0].path.boundingRect(), Rect(0.25, 0.25, 39.5, 19.5));
    // No layer anywhere: the width animates on a single stroke instead of fading between two.
    EXPECT_TRUE(std::none_of(t.displayList().commands.begin(), t.displayList().commands.end(),
                             [](const dl::Command& c) { return std::holds_alternative<dl::PushLayer>(c); }));
    t.advance(0.8);
    shown = strokes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown[0].style.lineWidth, 2);
    EXPECT_FALSE(t.host().isAnimating());

    withAnimation(Animation::linear(1), [] { Outlined::width.set(1); });
    t.flush();
    t.advance(0.5);
    shown = strokes();
    ASSERT_EQ(shown.size(), 1u);
    // Halfway from 2 down to 1 gives 1.5.
    EXPECT_DOUBLE_EQ(shown[0].style.lineWidth, 1.5);
    // Without a transaction the width changes at once.
    Outlined::width.set(3);
    t.flush();
    shown = strokes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown[0].style.lineWidth, 3);
}

TEST(AnimatedValues, ColoursInterpolateComponentwise) {
    AnimatedValue<RGBA> colour;
    // A target with no animation takes effect at once, at time 10.
    colour.setTarget({0, 0, 0, 1}, std::nullopt, 10);
    colour.setTarget({1, 1, 1, 1}, Animation::linear(1), 10);
    // Half a second into a one-second linear move from black to white, each channel is at 0.5 and
    // alpha stays 1.
    EXPECT_EQ(colour.presented(10.5), (RGBA{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(colour.presented(12), (RGBA{1, 1, 1, 1}));
}

} // namespace
