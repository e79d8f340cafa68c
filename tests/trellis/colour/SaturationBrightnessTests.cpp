// The colour editor's saturation-brightness square: dragging writes saturation along the width
// and brightness up the height, clamped at the edges; releasing moves the circle but writes
// nothing; the circle follows the bound colour when nobody drags.
#include "tests/trellis/ColorTestSupport.h"

#include "platform/views/core/TestHost.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/colour/ColorPickerCircle.h"
#include "trellis/colour/ColorSaturationBrightnessView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test builds a fresh host whose HSBHolder hands the square a binding and exposes the bound
// value and its writes through the probe; show() must run before any helper that reads t.
// Coordinates pass through two frames: tests think in the square's own 100-point space, window()
// adds the square's offset before pointer events are sent, and circleCentre() subtracts it again
// from the circle's window frame. Saturation maps to x as saturation * 100 and brightness to y as
// (1 - brightness) * 100, so a point and a colour can be compared directly.
constexpr ui::CGFloat side = 100;
constexpr ui::Point origin{20, 30}; // where the square sits in the window

class SquareTest : public ::testing::Test {
  protected:
    // Replaces any previous host, so each call starts from a new square showing initial; the 300
    // by 300 window leaves room for drags that end outside the square.
    void show(HSBColor initial) {
        t = std::make_unique<ui::TestHost>(
            ui::View(HSBHolder{.probe = probe,
                               .initial = initial,
                               .content =
                                   [](ui::Binding<HSBColor> b) {
                                       // The inner frame fixes the square at 100 by 100, and the
                                       // padding (top 30, leading 20) inside an unbounded
                                       // top-leading frame pins it at origin, which window() and
                                       // circleCentre() both rely on.
                                       return ui::View(ColorSaturationBrightnessView(b, 12))
                                           .frame(side, side)
                                           .padding(ui::EdgeInsets{origin.y, origin.x, 0, 0})
                                           .frame({.maxWidth = 1e9,
                                                   .maxHeight = 1e9,
                                                   .alignment = ui::Alignment::topLeading()});
                                   }}),
            ui::Size{300, 300});
        t->flush();
    }
    // Example: the square's point {60, 60} is sent to the window at {80, 90}.
    ui::Point window(ui::Point local) const { return {origin.x + local.x, origin.y + local.y}; }
    /// The circle's centre in the square's coordinates.
    ui::Point circleCentre() const {
        const ui::Rect f = t->frame(t->findType<ColorPickerCircle>());
        return {f.origin.x + f.size.width / 2 - origin.x, f.origin.y + f.size.height / 2 - origin.y};
    }

    std::shared_ptr<HSBProbe> probe = std::make_shared<HSBProbe>();
    std::unique_ptr<ui::TestHost> t;
};

TEST_F(SquareTest, DragWritesSaturationAndBrightnessClampedToTheSquare) {
    struct Case {
        ui::Point to;
        double saturation, brightness;
    };
    // Each target is in square coordinates: x / 100 is saturation and 1 - y / 100 brightness, each
    // clamped to 0...1; {-20, 130} clamps to {0, 100}, giving saturation 0 and brightness 0, and
    // {25, 250} gives 0.25 and 0.
    const Case cases[] = {
        {{50, 25}, 0.5, 0.75}, {{0, 0}, 0, 1},     {{100, 100}, 1, 0},
        {{-20, 130}, 0, 0},    {{150, -10}, 1, 1}, {{25, 250}, 0.25, 0},
    };
    for (const Case& c : cases) {
        // A new host each time, so every drag starts from the same colour at the same point.
        show({0.3, 0.6, 0.6, 1});
        t->drag(window({60, 60}), window(c.to));
        ASSERT_FALSE(probe->writes.empty());
        EXPECT_DOUBLE_EQ(probe->value.saturation, c.saturation) << c.to.x << "," << c.to.y;
        EXPECT_DOUBLE_EQ(probe->value.brightness, c.brightness) << c.to.x << "," << c.to.y;
        // Only saturation and brightness change; hue and opacity pass through from the initial
        // colour.
        EXPECT_DOUBLE_EQ(probe->value.hue, 0.3);
        EXPECT_DOUBLE_EQ(probe->value.opacity, 1);
        // Time is advanced before the circle is read, so it is checked where it comes to rest
        // after the drag.
        t->advance(1);
        const ui::Point circle = circleCentre();
        EXPECT_NEAR(circle.x, c.saturation * side, 0.01);
        // Brightness runs upwards: brightness 0.75 puts the circle at y 25.
        EXPECT_NEAR(circle.y, (1 - c.brightness) * side, 0.01);
    }
}

TEST_F(SquareTest, EachMoveWritesSaturationThenBrightness) {
    show({0.3, 0.6, 0.6, 1});
    // {40, 40} to {20, 80} gives saturation 0.2 and brightness 1 - 0.8 = 0.2; move, press and drag
    // are separate steps so the writes of this single drag step can be read.
    t->moveMouse(window({40, 40}));
    t->mouseDown(window({40, 40}));
    t->mouseDrag(window({20, 80}));
    t->flush();
    ASSERT_GE(probe->writes.size(), 2u);
    // One drag step yields two writes: the second-to-last carries the new saturation with
    // brightness still at the initial value, the last carries both.
    const HSBColor& first = probe->writes[probe->writes.size() - 2];
    const HSBColor& second = probe->writes.back();
    EXPECT_DOUBLE_EQ(first.saturation, 0.2);
    EXPECT_DOUBLE_EQ(first.brightness, 0.6); // not yet written
    EXPECT_DOUBLE_EQ(second.saturation, 0.2);
    EXPECT_DOUBLE_EQ(second.brightness, 0.2);
}

TEST_F(SquareTest, ReleasingMovesTheCircleToTheClampedPointButWritesNothing) {
    show({0.3, 0.6, 0.6, 1});
    t->moveMouse(window({40, 40}));
    t->mouseDown(window({40, 40}));
    t->mouseDrag(window({50, 50}));
    t->flush();
    const std::size_t writes = probe->writes.size();
    const HSBColor before = probe->value;
    // Released at {180, 70}, past the right edge: the circle clamps to x 100 and keeps y 70, while
    // the write count and the bound value stay as the drag to {50, 50} left them.
    t->mouseUp(window({180, 70}));
    t->flush();
    t->advance(1);
    EXPECT_EQ(probe->writes.size(), writes);
    EXPECT_EQ(probe->value, before);
    const ui::Point circle = circleCentre();
    EXPECT_NEAR(circle.x, 100, 0.01);
    EXPECT_NEAR(circle.y, 70, 0.01);
}

TEST_F(SquareTest, CirclePlacedFromTheColourWhenShown) {
    struct Case {
        HSBColor color;
        ui::Point expected;
    };
    // {0.5, 0.5, 0.25, 1} places the circle at x 0.5 * 100 = 50 and y (1 - 0.25) * 100 = 75;
    // saturation 0.0002 gives x 0.02, just past the edge threshold.
    const Case cases[] = {
        {{0.5, 0.5, 0.25, 1}, {50, 75}},
        {{0.5, 0.0001, 1, 1}, {0, 0}}, // at or below 0.0001: the leading edge
        {{0.5, 0.0002, 0, 1}, {0.02, 100}},
        {{0, 1, 1, 1}, {100, 0}},
    };
    for (const Case& c : cases) {
        show(c.color);
        EXPECT_NEAR(circleCentre().x, c.expected.x, 1e-6);
        EXPECT_NEAR(circleCentre().y, c.expected.y, 1e-6);
        // Placing the circle from the colour never writes back through the binding.
        EXPECT_TRUE(probe->writes.empty());
    }
}

TEST_F(SquareTest, CircleFollowsAColourSetFromOutside) {
    show({0.5, 0.5, 0.5, 1});
    // Saturation 0.8 and brightness 0.9 give x 80 and y (1 - 0.9) * 100 = 10 with no pointer input
    // at all.
    probe->setFromOutside({0.5, 0.8, 0.9, 1});
    t->flush();
    EXPECT_NEAR(circleCentre().x, 80, 1e-6);
    EXPECT_NEAR(circleCentre().y, 10, 1e-6);
    EXPECT_TRUE(probe->writes.empty());
}

} // namespace
