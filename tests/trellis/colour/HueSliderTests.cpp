// The colour editor's hue strip: dragging writes the hue of the knob's position, kept 5.5 points
// from the ends, with one haptic tap when the knob arrives at an end; the knob's width, offset
// and corners follow its position.
#include "tests/trellis/ColorTestSupport.h"

#include "platform/appkit/events/HapticFeedbackManager.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "trellis/colour/ColorHueSliderView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr ui::CGFloat stripWidth = 100;
constexpr ui::Point origin{10, 20};

int haptics() {
    return appkit::HapticFeedbackManager::defaultPerformer().performCount();
}

class HueSliderTest : public ::testing::Test {
  protected:
    void show(HSBColor initial, bool roundedTop = false, bool roundedBottom = true) {
        t = std::make_unique<ui::TestHost>(
            ui::View(HSBHolder{.probe = probe,
                               .initial = initial,
                               .content =
                                   [=](ui::Binding<HSBColor> b) {
                                       return ui::View(ColorHueSliderView(b, roundedTop, roundedBottom))
                                           .frame(stripWidth, std::nullopt)
                                           .padding(ui::EdgeInsets{origin.y, origin.x, 0, 0})
                                           .frame({.maxWidth = 1e9,
                                                   .maxHeight = 1e9,
                                                   .alignment = ui::Alignment::topLeading()});
                                   }}),
            ui::Size{200, 100});
        t->flush();
        t->advance(1);
    }
    ui::Point window(ui::CGFloat x) const { return {origin.x + x, origin.y + 8}; }
    /// The knob's frame in the strip's coordinates.
    ui::Rect knob() const {
        ui::Rect f = t->frame(t->find(
            [](const ui::Element& e) { return e.node().debugName().starts_with("UnevenRoundedRectangle"); }));
        f.origin.x -= origin.x;
        f.origin.y -= origin.y;
        return f;
    }

    std::shared_ptr<HSBProbe> probe = std::make_shared<HSBProbe>();
    std::unique_ptr<ui::TestHost> t;
};

TEST_F(HueSliderTest, DragWritesTheHueKeptOffTheEnds) {
    struct Case {
        ui::CGFloat to;
        double hue;
    };
    const Case cases[] = {
        {50, 0.5}, {25, 0.25}, {5.5, 0.055}, {-20, 0.055}, {130, 0.945}, {94.5, 0.945}, {0, 0.055},
    };
    for (const Case& c : cases) {
        show({0.7, 0.4, 0.6, 1});
        t->drag(window(60), window(c.to));
        EXPECT_NEAR(probe->value.hue, c.hue, 1e-12) << c.to;
        EXPECT_DOUBLE_EQ(probe->value.saturation, 0.4);
        EXPECT_DOUBLE_EQ(probe->value.brightness, 0.6);
        EXPECT_DOUBLE_EQ(probe->value.opacity, 1);
        t->advance(1);
        EXPECT_NEAR(knob().origin.x + knob().size.width / 2, c.hue * stripWidth, 0.5) << c.to;
    }
}

TEST_F(HueSliderTest, OneTapWhenTheKnobArrivesAtAnEnd) {
    show({0.5, 1, 1, 1});
    const int before = haptics();
    t->moveMouse(window(50));
    t->mouseDown(window(50));
    for (ui::CGFloat x : {30.0, 10.0, 4.0, -5.0, -20.0}) {
        t->mouseDrag(window(x));
        t->flush();
    }
    EXPECT_EQ(haptics() - before, 1);
    EXPECT_EQ(appkit::HapticFeedbackManager::defaultPerformer().lastPattern(),
              appkit::HapticFeedbackManager::FeedbackPattern::alignment);
    // Leaving the end and coming back taps again; the far end taps too.
    for (ui::CGFloat x : {20.0, -3.0, 98.0, 120.0}) {
        t->mouseDrag(window(x));
        t->flush();
    }
    t->mouseUp(window(120));
    t->flush();
    EXPECT_EQ(haptics() - before, 3);
}

TEST_F(HueSliderTest, KnobGeometryAlongTheStrip) {
    struct Case {
        ui::CGFloat x;
        ColorHueKnob knob;
    };
    const Case cases[] = {
        {50, {5, 47.5, 15}},
        {5.5, {7.7, 5.5 - 3.85, 15}},
        {0, {11, 0, 0}},
        {100, {11, 89, 0}},
        {2.5, {11 - 6 * 0.25, 0, 7.5}},
        {-10, {11, 0, 0}}, // beyond the end: as wide as at it, kept inside
    };
    for (const Case& c : cases) {
        const ColorHueKnob k = ColorHueSliderView::knob(c.x, stripWidth);
        EXPECT_NEAR(k.width, c.knob.width, 1e-9) << c.x;
        EXPECT_NEAR(k.offset, c.knob.offset, 1e-9) << c.x;
        EXPECT_NEAR(k.cornerRadius, c.knob.cornerRadius, 1e-9) << c.x;
    }
}

TEST_F(HueSliderTest, KnobShownAtTheColoursHueWithItsCorners) {
    show({0.5, 1, 1, 1});
    EXPECT_NEAR(knob().origin.x, 47.5, 1e-9);
    EXPECT_NEAR(knob().size.width, 5, 1e-9);
    EXPECT_NEAR(knob().size.height, 12.5, 1e-9);

    // Hue 0.04: 4 points from the leading end, so 8.6 wide and pushed to the end, radius 12 on
    // the leading side; the top corners stay square when the top is not rounded.
    probe->setFromOutside({0.04, 1, 1, 1});
    t->flush();
    t->advance(1);
    EXPECT_NEAR(knob().size.width, 5 + 6 * 0.6, 1e-9);
    EXPECT_NEAR(knob().origin.x, 0, 1e-9);
    const ui::CGFloat radius = 4.0 / 5 * 15;
    const ColorHueSliderView bottomOnly({}, false, true);
    EXPECT_EQ(bottomOnly.knobRadii(ColorHueSliderView::knob(4, stripWidth), stripWidth),
              ui::RectangleCornerRadii(2, radius, 2, 2));
    const ColorHueSliderView both({}, true, true);
    EXPECT_EQ(both.knobRadii(ColorHueSliderView::knob(96, stripWidth), stripWidth),
              ui::RectangleCornerRadii(2, 2, radius, radius));
}

TEST_F(HueSliderTest, SpectrumHas101StopsEndingExactlyAtOne) {
    const ui::Gradient g = ColorHueSliderView::spectrum();
    ASSERT_EQ(g.stops.size(), 101u);
    EXPECT_EQ(g.stops.front().color, g.stops.back().color); // hue 1 is red again
    EXPECT_EQ(g.stops[50].color.resolve(), (ui::RGBA{0, 1, 1, 1}));
}

} // namespace
