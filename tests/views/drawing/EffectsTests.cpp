/*
 * Checks how visual effect modifiers become display list commands and how they change hit testing.
 * Each test builds a view tree in a TestHost of a given size and reads the host's display list. It
 * filters the commands by variant type to count layers, clips, masks and transforms, or to read
 * their fields. Clicks and direct hitTest calls show which views a point reaches. The second group
 * reads fill colours in drawing order, which shows how blend modes and zIndex change the sequence
 * of drawing.
 */
#include "tests/views/ViewTestSupport.h"

#include "platform/views/drawing/Shape.h"
#include "platform/views/layout/Spacer.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

namespace {

// Copies each command holding alternative T, in display-list order, so a test can index the nth
// layer or clip as drawn.
template <class T> std::vector<T> commandsOfType(const DisplayList& list) {
    std::vector<T> out;
    for (const auto& c : list.commands)
        if (auto* v = std::get_if<T>(&c))
            out.push_back(*v);
    return out;
}

TEST(Effects, OpacityShadowBlurAndGroupsWrapTheContentInALayer) {
    TestHost t(VStack({Box().frame(10, 10).opacity(0.5), Box().frame(10, 10).shadow({.radius = 3, .y = 2}),
                       Box().frame(10, 10).blur(4), Box().frame(10, 10).compositingGroup(),
                       Box().frame(10, 10).opacity(1)}),
               {100, 100});
    const auto& list = t.displayList();
    const auto layers = commandsOfType<dl::PushLayer>(list);
    // Five boxes give only four layers: opacity(1) adds none, while opacity 0.5, the shadow, the
    // blur and compositingGroup each add one, in that order.
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].opacity, 0.5);
    EXPECT_EQ(layers[1].shadowRadius, 3);
    // A shadow given only y = 2 becomes the offset (0, 2).
    EXPECT_EQ(layers[1].shadowOffset, Point(0, 2));
    EXPECT_EQ(layers[2].blurRadius, 4);
    // Each PushLayer is closed by its own Pop, so the counts match.
    EXPECT_EQ(commandsOfType<dl::Pop>(list).size(), 4u);
    // The layer surrounds exactly its view's fill.
    EXPECT_TRUE(std::holds_alternative<dl::PushLayer>(list.commands[0]));
    EXPECT_TRUE(std::holds_alternative<dl::FillPath>(list.commands[1]));
    EXPECT_TRUE(std::holds_alternative<dl::Pop>(list.commands[2]));
}

TEST(Effects, ClipsLimitDrawingAndHitTesting) {
    int taps = 0;
    TestHost t(
        onTap(Box().frame(100, 100), [&] { ++taps; }).frame(40, 40).clipped().accessibilityIdentifier("clip"),
        {40, 40});
    const auto clips = commandsOfType<dl::PushClip>(t.displayList());
    ASSERT_EQ(clips.size(), 1u);
    // The clip takes the 40 by 40 frame, not the 100 by 100 box inside it.
    EXPECT_EQ(clips[0].path.boundingRect(), Rect(0, 0, 40, 40));
    t.click(Point{20, 20});
    EXPECT_EQ(taps, 1);
    // The box overflows its 40-point frame, so (-20, -20) can lie on the box while outside the
    // clip; the clip removes that area from hit testing as well as from drawing.
    EXPECT_TRUE(t.host().hitTest({-20, -20}).empty()) << "the content reaching outside the clip is not hit";
}

TEST(Effects, ClipShapeUsesTheShapesPath) {
    class Circle final : public Shape {
      public:
        Path path(Rect r) const override { return Path::ellipse(r); }
    };
    TestHost t(Box().frame(40, 40).clipShape(Circle()), {40, 40});
    const auto clips = commandsOfType<dl::PushClip>(t.displayList());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].path, Path::ellipse(Rect(0, 0, 40, 40)));
    // (1, 1) is inside the 40 by 40 frame but outside the ellipse inscribed in it, so the clip
    // shape, not the frame, decides hits.
    EXPECT_TRUE(t.host().hitTest({1, 1}).empty()) << "the corner lies outside the circle";
    EXPECT_FALSE(t.host().hitTest({20, 20}).empty());
}

TEST(Effects, ContentShapeMakesEmptyAreasHittableAndAllowsHitTestingTurnsItOff) {
    int taps = 0;
    // Three 100 by 20 rows with no spacing sit at y 0–20, 20–40 and 40–60; in the first two rows
    // the box takes the left 10 points and the spacer takes the rest.
    TestHost t(
        VStack({.spacing = 0},
               {onTap(HStack({Box().frame(10, 10), Spacer()}).frame(100, 20), [&] { ++taps; }),
                onTap(HStack({Box().frame(10, 10), Spacer()}).frame(100, 20).contentShape(RectangleShape()),
                      [&] { ++taps; }),
                onTap(Box().frame(100, 20), [&] { ++taps; }).allowsHitTesting(false)}),
        {100, 60});
    // x 80 in the first row falls on the spacer, which draws nothing and so is not hit.
    t.click(Point{80, 10});
    EXPECT_EQ(taps, 0) << "the spacer is not a target";
    // The same spot in the second row counts, because contentShape(RectangleShape()) makes the
    // row's whole frame hittable.
    t.click(Point{80, 30});
    EXPECT_EQ(taps, 1);
    // The third row's box covers (50, 50), but allowsHitTesting(false) removes it, so the count
    // stays at 1.
    t.click(Point{50, 50});
    EXPECT_EQ(taps, 1);
}

TEST(Effects, ScaleEffectTransformsDrawingAndHitTestingAboutTheAnchor) {
    // The 20 by 20 box is centred in a 100 by 100 frame, spanning 40 to 60, and is scaled by 2
    // about its centre (50, 50).
    TestHost t(Box().frame(20, 20).scaleEffect(2).frame(100, 100), {100, 100});
    const auto transforms = commandsOfType<dl::PushTransform>(t.displayList());
    ASSERT_EQ(transforms.size(), 1u);
    // 50 + 2 × (40 − 50) = 30 and 50 + 2 × (60 − 50) = 70, so the scaled box spans 30 to 70.
    EXPECT_EQ(transforms[0].transform.apply({40, 40}), Point(30, 30));
    EXPECT_EQ(transforms[0].transform.apply({60, 60}), Point(70, 70));
    // (32, 32) lies outside the unscaled box at 40–60 but inside the scaled one, so hit testing
    // applies the same transform as drawing.
    EXPECT_FALSE(t.host().hitTest({32, 32}).empty()) << "inside the scaled box";
}

TEST(Effects, MaskDrawsTheMaskViewIntoItsOwnList) {
    TestHost t(Box().frame(40, 40).mask(Box().frame(10, 10), Alignment::topLeading()), {40, 40});
    const auto masks = commandsOfType<dl::PushMask>(t.displayList());
    ASSERT_EQ(masks.size(), 1u);
    // The mask's commands live in a nested list held by PushMask, here only the mask box's single
    // fill.
    ASSERT_EQ(masks[0].mask->commands.size(), 1u);
    // topLeading places the 10 by 10 mask at the origin of the 40 by 40 content.
    EXPECT_EQ(std::get<dl::FillPath>(masks[0].mask->commands[0]).path.boundingRect(), Rect(0, 0, 10, 10));
}

TEST(Effects, PointerEventsReachTheMaskedContentNotTheMask) {
    int taps = 0;
    // The tap handler sits on the masked content, and a click at its centre still reaches it
    // through the mask.
    TestHost t(Box().frame(40, 40).onTapGesture([&] { ++taps; }).mask(Box().frame(40, 40)), {40, 40});
    t.click(Point{20, 20});
    EXPECT_EQ(taps, 1);
}

TEST(Effects, HiddenAndTransparentViewsKeepTheirSpaceButDrawAndHitNothing) {
    TestHost t(HStack({.spacing = 0}, {Box().frame(10, 10).hidden(),
                                       Box().frame(10, 10).opacity(0).accessibilityIdentifier("z")}),
               {20, 10});
    // Neither the hidden view nor the fully transparent one adds a single command.
    EXPECT_TRUE(t.displayList().commands.empty());
    // The second view is still laid out after the first view's 10 points.
    EXPECT_EQ(t.frame(t.findIdentifier("z")), Rect(10, 0, 10, 10));
    // (15, 5) lies inside the transparent view, yet nothing is hit.
    EXPECT_TRUE(t.host().hitTest({15, 5}).empty());
}

} // namespace

namespace {

/// The colours of the fills in drawing order.
std::vector<RGBA> fillColors(const DisplayList& list) {
    // Only fills painted with a plain RGBA are collected; other paint kinds are skipped.
    std::vector<RGBA> colors;
    for (const auto& fill : commandsOfType<dl::FillPath>(list))
        if (const auto* rgba = std::get_if<RGBA>(&fill.paint))
            colors.push_back(*rgba);
    return colors;
}

constexpr RGBA red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};

TEST(Effects, BlendModeDrawsTheViewAsALayerCombinedByTheMode) {
    TestHost t(ZStack({Box(red).frame(20, 20), Box(green).frame(10, 10).blendMode(BlendMode::luminosity),
                       Box(blue).frame(10, 10).blendMode(BlendMode::destinationOut)}),
               {20, 20});
    const auto& list = t.displayList();
    const auto layers = commandsOfType<dl::PushLayer>(list);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].blendMode, BlendMode::luminosity);
    EXPECT_EQ(layers[1].blendMode, BlendMode::destinationOut);
    // A blend-mode layer keeps full opacity.
    EXPECT_EQ(layers[0].opacity, 1);
    // Only its view inside each layer.
    ASSERT_EQ(list.commands.size(), 7u);
    EXPECT_TRUE(std::holds_alternative<dl::PushLayer>(list.commands[1]));
    EXPECT_TRUE(std::holds_alternative<dl::Pop>(list.commands[3]));
}

TEST(Effects, ZIndexOrdersSiblingsForDrawingAndThePointerWithoutMovingThem) {
    std::vector<std::string> tapped;
    // Each tile is a 20 by 20 box that records its name on tap; name is captured by value, so each
    // handler keeps its own.
    const auto tile = [&](RGBA color, std::string name) {
        return onTap(Box(color).frame(20, 20), [&tapped, name] { tapped.push_back(name); });
    };
    // Overlapping tiles: red drawn first in the list but raised above the others.
    TestHost t(ZStack({tile(red, "red").zIndex(2), tile(green, "green"), tile(blue, "blue").zIndex(1)}),
               {20, 20});
    // Drawing goes by ascending zIndex: green (0), blue (1), red (2).
    EXPECT_EQ(fillColors(t.displayList()), (std::vector<RGBA>{green, blue, red}));
    t.click(Point{10, 10});
    // The click goes to the topmost tile only and does not reach the ones beneath.
    EXPECT_EQ(tapped, std::vector<std::string>{"red"}) << "the topmost takes the click";

    // In a stack the index changes the order of drawing only, never the places.
    TestHost row(HStack({.spacing = 0}, {Box(red).frame(10, 10).zIndex(1), Box(green).frame(10, 10),
                                         Box(blue).frame(10, 10).zIndex(-1)}),
                 {30, 10});
    // zIndex 1, 0 and −1 give drawing order blue, green, red.
    EXPECT_EQ(fillColors(row.displayList()), (std::vector<RGBA>{blue, green, red}));
    const auto fills = commandsOfType<dl::FillPath>(row.displayList());
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[2].path.boundingRect(), Rect(0, 0, 10, 10)) << "red stays first in the row";
    // Blue is drawn first yet stays in the third slot at x 20.
    EXPECT_EQ(fills[0].path.boundingRect(), Rect(20, 0, 10, 10));
    // Equal indices keep the list order.
    TestHost equal(ZStack({Box(red).frame(10, 10).zIndex(1), Box(green).frame(10, 10).zIndex(1)}), {10, 10});
    // Red and green share index 1, so red, listed first, is still drawn first.
    EXPECT_EQ(fillColors(equal.displayList()), (std::vector<RGBA>{red, green}));
}

} // namespace
