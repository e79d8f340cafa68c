/*
 * Tests gesture modifiers by driving TestHost with synthetic clicks, moves, drags and pointer
 * events, then checking what the callbacks collected. It covers taps by click count, disabled
 * views, hover with enter, exit and local locations, drag thresholds and predicted ends, help text
 * on elements, and tooltip timing through a global presenter callback. In the tests with a single
 * box at (30,30), window points become local ones by subtracting 30 from each coordinate.
 */
#include "platform/views/input/Gestures.h"

#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A 40 by 40 red square at (30, 30) in a 100 by 100 window.
View square(const View& decorated) {
    return decorated.frame(100, 100);
}
View box() {
    return View(Color::red()).frame(40, 40);
}

TEST(GesturesTest, TapFiresOnReleaseInsideWithTheRightClickCount) {
    int single = 0, twice = 0;
    // The first box takes single taps; the second needs a click count of two.
    TestHost t(square(VStack({box().onTapGesture([&] { ++single; }).accessibilityIdentifier("one"),
                              box().onTapGesture(2, [&] { ++twice; }).accessibilityIdentifier("two")})),
               {100, 100});
    const Rect one = t.frame(t.findIdentifier("one")), two = t.frame(t.findIdentifier("two"));

    t.click(t.findIdentifier("one"));
    EXPECT_EQ(single, 1);
    // A single-tap gesture also fires on the second click of a double click, as the count reaching
    // 2 shows.
    t.click(Point{one.midX(), one.midY()}, 2); // the second click of a double click
    EXPECT_EQ(single, 2);

    t.click(t.findIdentifier("two"));
    EXPECT_EQ(twice, 0);
    // The double-tap gesture ignores a lone click and fires on the click with count 2.
    t.click(Point{two.midX(), two.midY()}, 2);
    EXPECT_EQ(twice, 1);

    // Pressed inside, released outside: no tap.
    t.mouseDown({one.midX(), one.midY()});
    // The release is 30 points below the box, so the tap needs both the press and the release
    // inside.
    t.mouseUp({one.midX(), one.maxY() + 30});
    t.flush();
    EXPECT_EQ(single, 2);
}

TEST(GesturesTest, DisabledViewsIgnoreTaps) {
    int taps = 0;
    TestHost t(square(box().onTapGesture([&] { ++taps; }).disabled(true)), {100, 100});
    t.click(Point{50, 50});
    EXPECT_EQ(taps, 0);
}

TEST(GesturesTest, HoverReportsEnteringAndLeaving) {
    std::vector<bool> events;
    TestHost t(square(box().onHover([&](bool inside) { events.push_back(inside); })), {100, 100});
    // The box covers 30 to 70. (5,5) is outside, (50,50) enters, (55,55) stays inside with no new
    // event, and (95,95) leaves.
    t.moveMouse({5, 5});
    t.moveMouse({50, 50});
    t.moveMouse({55, 55});
    t.moveMouse({95, 95});
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST(GesturesTest, ContinuousHoverReportsLocalLocations) {
    std::vector<HoverPhase> phases;
    TestHost t(square(box().onContinuousHover([&](const HoverPhase& p) { phases.push_back(p); })),
               {100, 100});
    // Subtracting the box origin (30,30) gives (5,10) and (30,31); (99,99) is outside, so hover
    // ends.
    t.moveMouse({35, 40});
    t.moveMouse({60, 61});
    t.moveMouse({99, 99});
    EXPECT_EQ(phases, (std::vector<HoverPhase>{HoverPhase::active({5, 10}), HoverPhase::active({30, 31}),
                                               HoverPhase::ended()}));
}

TEST(GesturesTest, DragStartsAfterTheMinimumDistance) {
    std::vector<DragGesture::Value> changes, ends;
    TestHost t(square(box().gesture(DragGesture{}
                                        .onChanged([&](const DragGesture::Value& v) { changes.push_back(v); })
                                        .onEnded([&](const DragGesture::Value& v) { ends.push_back(v); }))),
               {100, 100});
    // A 6-point move stays below the default 10 points: no drag, no end.
    t.drag({40, 40}, {46, 40}, 3);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(ends.empty());

    // A 20 by 15 move passes the threshold. The start (40,40) is (10,10) locally and the end
    // (60,55) is (30,25).
    t.drag({40, 40}, {60, 55}, 5);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().startLocation, (Point{10, 10}));
    EXPECT_EQ(changes.back().translation, (Size{20, 15}));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].location, (Point{30, 25}));
    EXPECT_EQ(ends[0].translation, (Size{20, 15}));
}

TEST(GesturesTest, DragWithoutMinimumDistanceStartsOnPressAndPredictsFromVelocity) {
    std::vector<DragGesture::Value> changes;
    std::optional<DragGesture::Value> end;
    TestHost t(square(box().gesture(DragGesture{.minimumDistance = 0}
                                        .onChanged([&](const DragGesture::Value& v) { changes.push_back(v); })
                                        .onEnded([&](const DragGesture::Value& v) { end = v; }))),
               {100, 100});
    // Events go straight to the host with explicit timestamps, and the velocity is computed from
    // those timestamps.
    auto send = [&](PointerEvent::Kind kind, Point at, double time) {
        t.host().sendPointerEvent({.kind = kind, .location = at, .timestamp = time});
    };
    // With no minimum distance the press alone starts the drag, with zero translation.
    send(PointerEvent::Kind::down, {40, 40}, 1.0);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].translation, (Size{0, 0}));
    send(PointerEvent::Kind::dragged, {50, 40}, 1.1);
    send(PointerEvent::Kind::up, {60, 40}, 1.2);
    ASSERT_TRUE(end.has_value());
    // 20 points in 0.2 s is 100 points a second; a quarter of a second more is 25 points.
    EXPECT_NEAR(end->predictedEndTranslation.width, 45, 1e-9);
    EXPECT_NEAR(end->predictedEndTranslation.height, 0, 1e-9);
    // The predicted end is the start's local x of 10 plus the predicted 45 points.
    EXPECT_NEAR(end->predictedEndLocation.x, 55, 1e-9);
}

TEST(GesturesTest, HelpTextIsKeptWithTheView) {
    TestHost t(HStack({box().help("Restart Finder to apply changes").accessibilityIdentifier("b"),
                       box().accessibilityIdentifier("other")}),
               {100, 100});
    const Element* b = t.findIdentifier("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(helpText(*b), "Restart Finder to apply changes");
    // The first hit at the box's centre reports the same help text.
    const auto hits = t.host().hitTest({t.frame(b).midX(), t.frame(b).midY()});
    ASSERT_FALSE(hits.empty());
    const Element* leaf = hits.front();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(helpText(*leaf), "Restart Finder to apply changes");
    EXPECT_EQ(helpText(*t.findIdentifier("other")), std::nullopt);
}

TEST(GesturesTest, TooltipShowsAfterTheDelayAndHidesOnLeaving) {
    std::vector<std::optional<Tooltip>> shown;
    // The presenter is process-wide and captures shown by reference, so the test clears it at the
    // end.
    setTooltipPresenter([&](const std::optional<Tooltip>& tooltip) { shown.push_back(tooltip); });
    TestHost t(HStack({box().help("Restart Finder").accessibilityIdentifier("b"), box()}), {100, 100});
    const Rect frame = t.frame(t.findIdentifier("b"));
    t.moveMouse({frame.midX(), frame.midY()});
    t.advance(tooltipDelay / 2);
    EXPECT_TRUE(shown.empty());
    t.moveMouse({frame.midX() + 1, frame.midY()}); // resting means staying on the view
    // Half the delay plus 0.01 s after a one-point move shows the tooltip, so the wait counts from
    // entering the view, not from the last move.
    t.advance(tooltipDelay / 2 + 0.01);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(shown[0].has_value());
    EXPECT_EQ(shown[0]->text, "Restart Finder");
    EXPECT_EQ(shown[0]->viewFrame, frame);
    EXPECT_EQ(shown[0]->location, (Point{frame.midX() + 1, frame.midY()}));

    // Moving off hides the tooltip at once by presenting nothing, with no time advanced.
    t.moveMouse({99, 1}); // off the view
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[1].has_value());

    // Leaving before the delay shows nothing.
    t.moveMouse({frame.midX(), frame.midY()});
    // Leaving after half the delay cancels the tooltip, and a full delay afterwards still shows
    // nothing.
    t.advance(tooltipDelay / 2);
    t.moveMouse({99, 1});
    t.advance(tooltipDelay);
    EXPECT_EQ(shown.size(), 2u);
    setTooltipPresenter(nullptr);
}

} // namespace
