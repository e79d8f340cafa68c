/*
 * Renders views through TestHost in a 100 × 100 window and checks the drawing commands and pointer
 * routing that shapes produce. The view under test is tagged "v"; drawingOf fetches that element's
 * commands, and only<C> insists there is exactly one command of the expected kind. The tests trace
 * centred frames and the path insets of strokes and borders. They also follow paint resolution
 * through foreground, tint and colour-scheme values, and hit testing of fills, outlines and clear
 * views.
 */
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Same 0–255 channel helper as in the style tests, kept local to this file.
RGBA rgb(int r, int g, int b, double a = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// The drawing commands of the view marked "v", centred in a 100 by 100 window.
std::vector<dl::Command> drawingOf(TestHost& t) {
    return t.commandsOf(t.findIdentifier("v"));
}

// The one command a drawing should consist of (a default one, after a failure, when it doesn't).
template <class C> C only(const std::vector<dl::Command>& commands) {
    // The EXPECT records a wrong count but lets the test go on; the default C returned then makes
    // the caller's comparisons fail rather than throw from std::get.
    EXPECT_EQ(commands.size(), 1u);
    if (commands.size() != 1 || !std::holds_alternative<C>(commands[0]))
        return C{};
    return std::get<C>(commands[0]);
}

TEST(ShapeViewTest, RoundedRectangleFillDrawsItsPathWithTheStylePaint) {
    TestHost t(RoundedRectangle(5, CornerStyle::continuous)
                   .fill(Color::blue())
                   .frame(40, 20)
                   .accessibilityIdentifier("v"),
               {100, 100});
    // A 40 × 20 frame centred in 100 × 100 starts at ((100 - 40) / 2, (100 - 20) / 2) = (30, 40).
    const Rect frame{30, 40, 40, 20};
    const auto fill = only<dl::FillPath>(drawingOf(t));
    EXPECT_EQ(fill.path, Path::roundedRect(frame, 5, RoundedCornerStyle::continuous));
    EXPECT_EQ(fill.paint, Paint(rgb(0, 122, 255)));
}

TEST(ShapeViewTest, StrokeBorderInsetsByHalfTheLineWidth) {
    TestHost t(RoundedRectangle(12, CornerStyle::continuous)
                   .strokeBorder(AnyShapeStyle::quaternary(), 2)
                   .frame(60, 40)
                   .accessibilityIdentifier("v"),
               {100, 100});
    const auto stroke = only<dl::StrokePath>(drawingOf(t));
    // strokeBorder keeps the stroke inside the frame. The 60 × 40 frame at (20, 30), inset by half
    // the line width of 2, gives (21, 31, 58, 38), and the corner radius shrinks by the same 1,
    // from 12 to 11. quaternary resolves to black at 0.1.
    EXPECT_EQ(stroke.path, Path::roundedRect({21, 31, 58, 38}, 11, RoundedCornerStyle::continuous));
    EXPECT_EQ(stroke.paint, Paint(RGBA{0, 0, 0, 0.1}));
    EXPECT_EQ(stroke.style.lineWidth, 2);
}

TEST(ShapeViewTest, StrokeIsCentredOnTheEdgeAndKeepsItsStyle) {
    const StrokeStyle style{.lineWidth = 3, .lineCap = LineCap::round, .dash = {4, 2}};
    // stroke, unlike strokeBorder, keeps the path on the shape's edge. A Circle in a 60 × 40 frame
    // at (20, 30) takes the smaller side, 40, as its diameter, centred at (30, 30).
    TestHost t(Circle().stroke(Color::red(), style).frame(60, 40).accessibilityIdentifier("v"), {100, 100});
    const auto stroke = only<dl::StrokePath>(drawingOf(t));
    EXPECT_EQ(stroke.path, Path::ellipse({30, 30, 40, 40})); // the largest centred circle
    EXPECT_EQ(stroke.style, style);
}

TEST(ShapeViewTest, InsetShapeShrinksTheRadius) {
    // inset(0.5) on a 40 × 40 frame at (30, 30) gives (30.5, 30.5, 39, 39), and the radius becomes
    // 12 - 0.5 = 11.5.
    TestHost t(inset(RoundedRectangle(12, CornerStyle::continuous), 0.5)
                   .stroke(AnyShapeStyle::quaternary(), 1)
                   .frame(40, 40)
                   .accessibilityIdentifier("v"),
               {100, 100});
    EXPECT_EQ(only<dl::StrokePath>(drawingOf(t)).path,
              Path::roundedRect({30.5, 30.5, 39, 39}, 11.5, RoundedCornerStyle::continuous));
}

TEST(ShapeViewTest, StyleResolutionThroughTheEnvironment) {
    struct Case {
        std::string name;
        View view;
        Paint expected;
    };
    // Each case is framed 20 × 20, so its fill is the rectangle at (40, 40). Modifiers outside the
    // shape reach it through the environment: two foreground colours form a palette whose second
    // entry serves secondary, and a relative secondary foreground turns the inner primary into
    // black at 0.5. A colour or style used as a view fills its frame, and a dark colorScheme
    // switches blue to its dark value.
    const std::vector<Case> cases = {
        {"shape defaults to the foreground", Rectangle().foregroundStyle(Color::red()), rgb(255, 59, 48)},
        {"default foreground is the label colour", Rectangle(), RGBA{0, 0, 0, 0.85}},
        {"palette secondary",
         Rectangle().fill(AnyShapeStyle::secondary()).foregroundStyle(Color::white(), Color::red()),
         rgb(255, 59, 48)},
        {"nested relative foreground",
         Rectangle().fill(AnyShapeStyle::primary()).foregroundStyle(AnyShapeStyle::secondary()),
         RGBA{0, 0, 0, 0.5}},
        {"tint", Rectangle().fill(AnyShapeStyle::tint()).tint(Color::orange()), rgb(255, 149, 0)},
        {"accent colour view follows the tint", View(Color::accentColor()).tint(Color::cyan()),
         rgb(50, 173, 230)},
        {"tint without a tint", Rectangle().fill(AnyShapeStyle::tint()), rgb(0, 122, 255)},
        {"colour view", View(Color::green().opacity(0.5)), rgb(52, 199, 89, 0.5)},
        {"style view", View(AnyShapeStyle::quinary()), RGBA{0, 0, 0, 0.05}},
        {"material", View(AnyShapeStyle(Material::thick())), Material::thick().paint(ColorScheme::light)},
        {"dark appearance", View(Color::blue()).environment(env::colorScheme, ColorScheme::dark),
         rgb(10, 132, 255)},
    };
    for (const Case& c : cases) {
        TestHost t(c.view.frame(20, 20).accessibilityIdentifier("v"), {100, 100});
        const auto fill = only<dl::FillPath>(drawingOf(t));
        EXPECT_EQ(fill.paint, c.expected) << c.name;
        EXPECT_EQ(fill.path, Path::rect({40, 40, 20, 20})) << c.name;
    }
}

// Gradient start and end come from the shape's own 100 × 100 frame: top centre (50, 0) to bottom
// centre (50, 100).
TEST(ShapeViewTest, GradientSpansTheShapesFrame) {
    TestHost t(Circle().fill(Color::blue().gradient()).frame(100, 100).accessibilityIdentifier("v"),
               {100, 100});
    const auto fill = only<dl::FillPath>(drawingOf(t));
    ASSERT_TRUE(std::holds_alternative<LinearGradientPaint>(fill.paint));
    const auto& g = std::get<LinearGradientPaint>(fill.paint);
    EXPECT_EQ(g.start, (Point{50, 0}));
    EXPECT_EQ(g.end, (Point{50, 100}));
}

// The clear view sits on top in the ZStack yet draws nothing and does not take the click, so the
// red view underneath gets the tap.
TEST(ShapeViewTest, ClearFillsDrawNothingAndTakeNoPointer) {
    int taps = 0;
    TestHost t(ZStack({View(Color::red()).onTapGesture([&] { ++taps; }),
                       View(Color::clear()).accessibilityIdentifier("v")}),
               {100, 100});
    EXPECT_TRUE(drawingOf(t).empty());
    t.click(Point{50, 50});
    EXPECT_EQ(taps, 1);
}

TEST(ShapeViewTest, OutlinesLetThePointerThroughTheirInside) {
    int taps = 0;
    TestHost t(
        View(Color::red())
            .onTapGesture([&] { ++taps; })
            .overlay(
                RoundedRectangle(12, CornerStyle::continuous).strokeBorder(AnyShapeStyle::quaternary(), 1))
            .frame(80, 80),
        {100, 100});
    // The outline's frame is 80 × 80 at (10, 10). y = 10.5 lies inside its 1-point border, so the
    // overlay takes that click and the count stays 1.
    t.click(Point{50, 50}); // inside the outline: reaches the fill below
    EXPECT_EQ(taps, 1);
    t.click(Point{50, 10.5}); // on the outline: the overlay takes it
    EXPECT_EQ(taps, 1);
}

TEST(ShapeViewTest, FilledShapesHitTestTheirOutline) {
    int taps = 0;
    TestHost t(Circle().fill(Color::red()).onTapGesture([&] { ++taps; }).frame(100, 100), {100, 100});
    // (3, 3) is inside the 100 × 100 frame but outside the inscribed circle, so the tap handler
    // must not fire.
    t.click(Point{3, 3}); // outside the circle, inside the frame
    EXPECT_EQ(taps, 0);
    t.click(Point{50, 50});
    EXPECT_EQ(taps, 1);
}

TEST(ShapeViewTest, ShapesAreClipShapes) {
    // clipShape pushes the shape's path, here the 40 × 40 circle at (30, 30), as the first
    // command, before the clipped content draws.
    TestHost t(View(Color::red()).clipShape(Circle()).frame(40, 40).accessibilityIdentifier("v"), {100, 100});
    const auto commands = drawingOf(t);
    ASSERT_FALSE(commands.empty());
    ASSERT_TRUE(std::holds_alternative<dl::PushClip>(commands.front()));
    EXPECT_EQ(std::get<dl::PushClip>(commands.front()).path, Path::ellipse({30, 30, 40, 40}));
}

} // namespace
