// The kit's shared style modifiers, read through the display list and the laid-out frames.
#include "platform/appkit/views/VisualEffectView.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisCroppedSectionItemModifier.h"
#include "trellis/foundation/TrellisAspectRatioModifier.h"
#include "trellis/foundation/TrellisBorderedModifier.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisFilledModifier.h"
#include "trellis/foundation/TrellisHoverableModifier.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/foundation/VisualEffectView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using ui::CGFloat;
using ui::Rect;
using ui::RectangleCornerRadii;
using ui::RGBA;
using ui::View;

namespace {

// A colour that none of the state styles use, so the content's own mark can be told apart from any
// fill a modifier draws.
const RGBA contentColor{0.1, 0.2, 0.3, 1};
// Used as the state styles, so a drawn colour shows which state the modifier chose.
const RGBA red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};

/// A 40 by 20 block of the content colour.
View block() {
    // The fixed 40 by 20 frame matches each host's size, so fills and clips can be compared with
    // Rect(0, 0, 40, 20).
    return View(ui::Color(contentColor)).frame(40, 20);
}

/// One drawn fill or stroke.
struct Mark {
    enum class Kind { fill, stroke } kind;
    ui::Paint paint;
    ui::Path path;
    double opacity;
    // Only strokes set this; fills keep the default style.
    ui::StrokeStyle stroke;
};

/// The fills and strokes of a display list in window coordinates, each with the product of the
/// layer opacities around it.
std::vector<Mark> marks(const ui::DisplayList& list) {
    // One entry per open push: the opacity and transform in force inside it.
    struct Level {
        double opacity;
        ui::AffineTransform transform;
    };
    std::vector<Mark> out;
    // The root level, at opacity 1 with no transform, is never popped.
    std::vector<Level> levels{{1, ui::AffineTransform::identity()}};
    for (const auto& command : list.commands) {
        const Level& top = levels.back();
        // Layers multiply the opacity and transforms concatenate; clips and masks change neither
        // but still push a level, so every Pop closes the push it belongs to.
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command)) {
            levels.push_back({top.opacity * layer->opacity, top.transform});
        } else if (const auto* transform = std::get_if<ui::dl::PushTransform>(&command)) {
            levels.push_back({top.opacity, top.transform.concat(transform->transform)});
        } else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                   std::holds_alternative<ui::dl::PushMask>(command)) {
            levels.push_back(top);
        } else if (std::holds_alternative<ui::dl::Pop>(command)) {
            // Guarded so a stray Pop cannot remove the root level and leave levels empty for the
            // next command.
            if (levels.size() > 1)
                levels.pop_back();
        } else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
            // Paths are mapped through the accumulated transform, so their bounds read in window
            // coordinates.
            out.push_back(
                {Mark::Kind::fill, fill->paint, fill->path.transformed(top.transform), top.opacity, {}});
        } else if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&command)) {
            out.push_back({Mark::Kind::stroke, stroke->paint, stroke->path.transformed(top.transform),
                           top.opacity, stroke->style});
        }
    }
    return out;
}

// Copies the list's own commands of type T in order; a mask's nested list is read only when this
// is called on it, as the cropped-item test does.
template <class T> std::vector<T> commandsOfType(const ui::DisplayList& list) {
    std::vector<T> out;
    for (const auto& c : list.commands)
        if (auto* v = std::get_if<T>(&c))
            out.push_back(*v);
    return out;
}

// False for any paint that is not a plain RGBA, such as a material.
bool isColor(const ui::Paint& paint, RGBA color) {
    const auto* rgba = std::get_if<RGBA>(&paint);
    return rgba && *rgba == color;
}

// ---- filled -------------------------------------------------------------------------------------

struct FilledCase {
    // The defaults describe an enabled control that highlights on hover and has a background, at
    // rest; each row changes only what it tests.
    std::string name;
    bool isEnabled = true, hasBackground = true, highlightOnHover = true, isHovering = false,
         isPressed = false;
    std::optional<RGBA> stateFill; // none: nothing behind the content
    // The opacity the state fill is drawn at, 0.5 when disabled.
    double fillOpacity = 1;
};

// From the table: pressed beats hovered, hovering counts only with highlight on hover, a disabled
// control shows the rest fill at half opacity whatever its state, and without a background nothing
// is drawn behind the content.
TEST(TrellisFilledModifier, TheStateFillFollowsEnabledPressedAndHovered) {
    const std::vector<FilledCase> cases{
        {.name = "at rest", .stateFill = red},
        {.name = "hovered", .isHovering = true, .stateFill = green},
        {.name = "hovered without highlight",
         .highlightOnHover = false,
         .isHovering = true,
         .stateFill = red},
        {.name = "pressed", .isPressed = true, .stateFill = blue},
        {.name = "pressed wins over hovered", .isHovering = true, .isPressed = true, .stateFill = blue},
        {.name = "pressed without highlight",
         .highlightOnHover = false,
         .isPressed = true,
         .stateFill = blue},
        {.name = "disabled and hovered",
         .isEnabled = false,
         .isHovering = true,
         .stateFill = red,
         .fillOpacity = 0.5},
        {.name = "disabled and pressed",
         .isEnabled = false,
         .isPressed = true,
         .stateFill = red,
         .fillOpacity = 0.5},
        {.name = "no background", .hasBackground = false, .isHovering = true, .isPressed = true},
    };
    for (const FilledCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment modifiers are applied outside the filled modifier, so their values reach
        // it.
        const View view = block()
                              .modifier(TrellisFilledModifier(c.isHovering, c.isPressed, ui::Color(red),
                                                              ui::Color(green), ui::Color(blue)))
                              .disabled(!c.isEnabled)
                              .modifier(trellisHasBackground(c.hasBackground))
                              .modifier(trellisButtonHighlightOnHover(c.highlightOnHover));
        ui::TestHost host(view, {40, 20});
        const std::vector<Mark> drawn = marks(host.displayList());
        ASSERT_FALSE(drawn.empty());
        // The content is always drawn last, on top of any fill.
        EXPECT_TRUE(isColor(drawn.back().paint, contentColor));
        EXPECT_EQ(drawn.back().opacity, 1) << "the content itself is never dimmed here";
        if (!c.stateFill) {
            EXPECT_EQ(drawn.size(), 1u);
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u) << "the state fill, then the content (a clear material draws nothing)";
        EXPECT_TRUE(isColor(drawn[0].paint, *c.stateFill));
        EXPECT_EQ(drawn[0].opacity, c.fillOpacity);
        // The fill covers the block's whole frame.
        EXPECT_EQ(drawn[0].path.boundingRect(), Rect(0, 0, 40, 20));
    }
}

// A thick button material adds a third mark, drawn between the red rest fill and the content.
TEST(TrellisFilledModifier, TheButtonMaterialLiesBetweenTheStateFillAndTheContent) {
    ui::TestHost host(
        block()
            .modifier(TrellisFilledModifier(false, false, ui::Color(red), ui::Color(green), ui::Color(blue)))
            .modifier(trellisButtonMaterial(ui::Material::thick())),
        {40, 20});
    const std::vector<Mark> drawn = marks(host.displayList());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(isColor(drawn[0].paint, red));
    // The material paint is compared as resolved for the light colour scheme.
    EXPECT_EQ(std::get<ui::MaterialPaint>(drawn[1].paint),
              ui::Material::thick().paint(ui::ColorScheme::light));
    EXPECT_TRUE(isColor(drawn[2].paint, contentColor));
}

// withStyle grades one style into rest, hover and pressed at 0.15, 0.25 and 0.4 opacity;
// withHoverAndPressStyle is clear at rest and the full style when hovered or pressed; the
// two-argument form falls back to clear and quinary.
TEST(TrellisFilledModifier, SingleStyleFormsStoreTheirOpacities) {
    const ui::AnyShapeStyle s = ui::Color(red);
    const TrellisFilledModifier graded = TrellisFilledModifier::withStyle(false, false, s);
    EXPECT_EQ(graded.fill, s.opacity(0.15));
    EXPECT_EQ(graded.hovering, s.opacity(0.25));
    EXPECT_EQ(graded.pressed, s.opacity(0.4));
    const TrellisFilledModifier highlight = TrellisFilledModifier::withHoverAndPressStyle(false, false, s);
    EXPECT_EQ(highlight.fill, ui::AnyShapeStyle(ui::Color::clear()));
    EXPECT_EQ(highlight.hovering, s);
    EXPECT_EQ(highlight.pressed, s);
    const TrellisFilledModifier plain(false, false);
    EXPECT_EQ(plain.fill, ui::AnyShapeStyle(ui::Color::clear()));
    EXPECT_EQ(plain.hovering, ui::AnyShapeStyle::quinary());
    EXPECT_EQ(plain.pressed, ui::AnyShapeStyle::quinary());
}

// ---- bordered -----------------------------------------------------------------------------------

struct BorderedCase {
    std::string name;
    bool isHovering = false, hasBackground = true, isBordered = true;
    std::optional<RGBA> border; // none: no border
};

// From the table: hovered with a background draws the hover style (red); otherwise a bordered
// control draws the rest style (green); an unbordered control draws nothing at rest, yet still
// shows the hover border when hovered with a background.
TEST(TrellisBorderedModifier, TheBorderStyleCrossesWithHoverAndBackground) {
    const std::vector<BorderedCase> cases{
        {.name = "resting and bordered", .border = green},
        {.name = "hovered with a background", .isHovering = true, .border = red},
        {.name = "hovered without a background", .isHovering = true, .hasBackground = false, .border = green},
        {.name = "resting without a background", .hasBackground = false, .border = green},
        {.name = "not bordered, resting", .isBordered = false},
        {.name = "not bordered, hovered", .isHovering = true, .isBordered = false, .border = red},
        {.name = "neither bordered nor a background",
         .isHovering = true,
         .hasBackground = false,
         .isBordered = false},
    };
    // The radii the modifier clips with when no compact radii are set in the environment.
    const RectangleCornerRadii radii = RectangleCornerRadii::all(8);
    for (const BorderedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestHost host(
            block()
                .modifier(TrellisBorderedModifier(c.isHovering, ui::Color(red), ui::Color(green)))
                .modifier(trellisHasBackground(c.hasBackground))
                .modifier(trellisIsBordered(c.isBordered)),
            {40, 20});
        const ui::DisplayList& list = host.displayList();
        const auto clips = commandsOfType<ui::dl::PushClip>(list);
        ASSERT_EQ(clips.size(), 1u) << "the content is clipped whatever the state";
        EXPECT_EQ(clips[0].path,
                  ui::Path::roundedRect(Rect(0, 0, 40, 20), radii, ui::RoundedCornerStyle::continuous));

        const std::vector<Mark> drawn = marks(list);
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(isColor(drawn.back().paint, contentColor));
        if (!c.border) {
            EXPECT_EQ(drawn.size(), 1u);
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u);
        const Mark& border = drawn[0];
        EXPECT_EQ(border.kind, Mark::Kind::stroke) << "drawn behind the content";
        EXPECT_TRUE(isColor(border.paint, *c.border));
        // The path is inset by 0.5, half the 1-point line width, so the whole stroke stays inside
        // the frame.
        EXPECT_EQ(border.path, ui::UnevenRoundedRectangle(radii, ui::CornerStyle::continuous)
                                   .insetPath(Rect(0, 0, 40, 20), 0.5));
        // The remaining stroke fields must describe a plain solid line: butt caps, miter joins,
        // limit 10, no dash.
        EXPECT_EQ(border.stroke.lineWidth, 1);
        EXPECT_EQ(border.stroke.lineCap, ui::LineCap::butt);
        EXPECT_EQ(border.stroke.lineJoin, ui::LineJoin::miter);
        EXPECT_EQ(border.stroke.miterLimit, 10);
        EXPECT_TRUE(border.stroke.dash.empty());
    }
}

// Compact button radii from the environment replace the default clip radii; the single-style forms
// draw rest at 0.7 opacity and hover at full, or clear at rest and the style only when hovered.
TEST(TrellisBorderedModifier, FollowsTheCompactButtonRadiiAndItsSingleStyleForms) {
    const RectangleCornerRadii uneven(1, 2, 3, 4);
    ui::TestHost host(block()
                          .modifier(TrellisBorderedModifier(false, ui::Color(red), ui::Color(green)))
                          .modifier(trellisCompactButtonCornerRadii(uneven)),
                      {40, 20});
    const auto clips = commandsOfType<ui::dl::PushClip>(host.displayList());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].path,
              ui::Path::roundedRect(Rect(0, 0, 40, 20), uneven, ui::RoundedCornerStyle::continuous));

    const ui::AnyShapeStyle s = ui::Color(blue);
    const TrellisBorderedModifier graded = TrellisBorderedModifier::withStyle(true, s);
    EXPECT_EQ(graded.fill, s.opacity(0.7));
    EXPECT_EQ(graded.hovering, s);
    const TrellisBorderedModifier hoverOnly = TrellisBorderedModifier::withHoveringStyle(true, s);
    EXPECT_EQ(hoverOnly.fill, ui::AnyShapeStyle(ui::Color::clear()));
    EXPECT_EQ(hoverOnly.hovering, s);
}

// ---- cropped section item -----------------------------------------------------------------------

struct CroppedCase {
    std::string name;
    bool isFirst, isLast;
    CGFloat padding;
    RectangleCornerRadii section;
    RectangleCornerRadii button;
    std::optional<RectangleCornerRadii> expected; // none: a plain rectangle
};

// Radii of 12 for the section and 2 for the button, used by most rows.
const RectangleCornerRadii sectionDefault = RectangleCornerRadii::all(12),
                           buttonDefault = RectangleCornerRadii::all(2);

// Traced from the rows: an outer corner of a first or last row takes the section radius less the
// padding less 1 (12 - 4 - 1 = 7), its inner corners take the button radii (2), and a middle row
// is a plain rectangle. An only row's top corners lose just the padding (12 - 4 = 8). Padding 11
// leaves 12 - 11 - 1 = 0, and a padding wider than the corner stops at 0.
TEST(TrellisCroppedSectionItemModifier, TheMaskTakesTheCornersOfTheRowsPosition) {
    // RectangleCornerRadii(topLeading, bottomLeading, bottomTrailing, topTrailing)
    const std::vector<CroppedCase> cases{
        {"first row, default radii", true, false, 4, sectionDefault, buttonDefault,
         RectangleCornerRadii(7, 2, 2, 7)},
        {"last row, default radii", false, true, 4, sectionDefault, buttonDefault,
         RectangleCornerRadii(2, 7, 7, 2)},
        {"only row: top corners lose the padding only", true, true, 4, sectionDefault, buttonDefault,
         RectangleCornerRadii(8, 7, 7, 8)},
        {"middle row", false, false, 4, sectionDefault, buttonDefault, std::nullopt},
        {"first row, uneven radii", true, false, 1, RectangleCornerRadii(10, 11, 12, 13),
         RectangleCornerRadii(1, 2, 3, 4), RectangleCornerRadii(8, 2, 3, 11)},
        {"last row, uneven radii", false, true, 1, RectangleCornerRadii(10, 11, 12, 13),
         RectangleCornerRadii(1, 2, 3, 4), RectangleCornerRadii(1, 9, 10, 4)},
        {"padding wider than the corner gives square corners, never negative ones",
         true,
         true,
         20,
         {},
         {},
         RectangleCornerRadii(0, 0, 0, 0)},
        {"first row, padding one short of the corner", true, false, 11, sectionDefault, buttonDefault,
         RectangleCornerRadii(0, 2, 2, 0)},
    };
    for (const CroppedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestHost host(View(ui::Color(contentColor))
                              .modifier(TrellisCroppedSectionItemModifier{.innerPadding = c.padding,
                                                                          .isFirstChild = c.isFirst,
                                                                          .isLastChild = c.isLast})
                              .modifier(trellisCornerRadii(c.section))
                              .modifier(trellisButtonCornerRadii(c.button)),
                          {100, 30});
        const auto masks = commandsOfType<ui::dl::PushMask>(host.displayList());
        ASSERT_EQ(masks.size(), 1u);
        const auto maskFills = commandsOfType<ui::dl::FillPath>(*masks[0].mask);
        ASSERT_EQ(maskFills.size(), 1u);
        // The row is the host's 100-point width less the padding on each side, at the full
        // 30-point height.
        const Rect row(c.padding, 0, 100 - 2 * c.padding, 30);
        const ui::Path expected =
            c.expected ? ui::Path::roundedRect(row, *c.expected, ui::RoundedCornerStyle::continuous)
                       : ui::Path::rect(row);
        EXPECT_EQ(maskFills[0].path, expected);
        EXPECT_EQ(std::get<RGBA>(maskFills[0].paint).alpha, 1) << "an opaque mask: only its outline counts";

        // The mask's own fill lives in its nested list, so the top-level list holds just the
        // content fill.
        const auto contentFills = commandsOfType<ui::dl::FillPath>(host.displayList());
        ASSERT_EQ(contentFills.size(), 1u);
        EXPECT_EQ(contentFills[0].path.boundingRect(), row) << "padded by the inner padding on both sides";
    }
}

// ---- aspect ratio -------------------------------------------------------------------------------

struct AspectCase {
    std::string name;
    std::optional<ui::ContentMode> mode;
    bool hasFixedHeight;
    std::optional<CGFloat> ratio;
    ui::Size content; // the content's fixed size
    ui::Size expected;
};

// Traced from the rows: the minimum height is 30, so fit with a fixed height turns 50 by 10 into
// 50 by 30, and ratio 2 into 60 by 30. Without a fixed height, fit takes the offered height of 200
// and sets the width from the ratio: 400 for ratio 2, or 200 × 50 / 30 from the content's 50 width
// over the 30 minimum height. Fill without a fixed height takes the offered 300 by 200.
TEST(TrellisAspectRatioModifier, SizesFollowTheModeTheFixedHeightAndTheRatio) {
    const auto fit = ui::ContentMode::fit, fill = ui::ContentMode::fill;
    const std::vector<AspectCase> cases{
        {"no content mode leaves the content alone", std::nullopt, true, 2, {50, 10}, {50, 10}},
        {"the defaults: at least the minimum height, at the ideal width",
         fit,
         true,
         std::nullopt,
         {50, 10},
         {50, 30}},
        {"a taller content keeps its height", fit, true, std::nullopt, {50, 40}, {50, 40}},
        {"ratio 2 with a fixed height: at least 60 wide, 2:1", fit, true, 2, {10, 10}, {60, 30}},
        {"fill without a fixed height stretches both ways", fill, false, 2, {10, 10}, {300, 200}},
        {"fill without a fixed height keeps the minimum height",
         fill,
         false,
         std::nullopt,
         {10, 10},
         {300, 200}},
        // Fit fixes the width to the ideal one: the offered height and the ratio decide it, even
        // past the offered width.
        {"fit without a fixed height: the width follows the height", fit, false, 2, {10, 10}, {400, 200}},
        {"fit without a fixed height and the content's own ratio",
         fit,
         false,
         std::nullopt,
         {50, 10},
         {200 * (50.0 / 30), 200}},
        // A fixed height without fit: as wide as offered, as high as the content and the minimum.
        {"fill with a fixed height", fill, true, 2, {10, 10}, {300, 30}},
        {"fill with a fixed height and no ratio", fill, true, std::nullopt, {50, 10}, {300, 30}},
        {"a ratio that is no number counts as none",
         fit,
         true,
         std::numeric_limits<CGFloat>::infinity(),
         {50, 10},
         {50, 30}},
        {"a negative ratio counts as none", fit, true, -1, {50, 10}, {50, 30}},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The identifier sits outside the aspect modifier, so the measured frame is its output;
        // ratio, mode and fixed height reach it through the environment.
        const View view = View(ui::Color(contentColor))
                              .frame(c.content.width, c.content.height)
                              .modifier(TrellisAspectRatioModifier{})
                              .accessibilityIdentifier("control")
                              .environment(Key_trellisAspectRatio, c.ratio)
                              .environment(Key_trellisAspectRatioContentMode, c.mode)
                              .environment(Key_trellisAspectRatioHasFixedHeight, c.hasFixedHeight);
        // The stack is framed 300 by 200, the size the control is offered.
        ui::TestHost host(ui::VStack({view}).frame(300, 200), {300, 200});
        EXPECT_EQ(host.frame(host.findIdentifier("control")).size, c.expected);
    }
}

TEST(TrellisAspectRatioModifier, FlexibleContentFitsTheRatioInsideTheMinimumFrame) {
    // A stretchable content (a colour) with ratio 2 and the defaults becomes 60 by 30, the
    // smallest frame the minimum height and the ratio allow.
    ui::TestHost host(ui::VStack({View(ui::Color(contentColor))
                                      .modifier(TrellisAspectRatioModifier{})
                                      .accessibilityIdentifier("control")
                                      .modifier(trellisAspectRatio(2.0))})
                          .frame(300, 200),
                      {300, 200});
    EXPECT_EQ(host.frame(host.findIdentifier("control")).size, ui::Size(60, 30));
}

// ---- hoverable ----------------------------------------------------------------------------------

TEST(TrellisHoverableModifier, PadsToTheMinimumHeightAndFollowsThePointer) {
    // A 50 by 10 content with red, green and blue for rest, hover and pressed, not pressed.
    const View control =
        View(ui::Color(contentColor))
            .frame(50, 10)
            .modifier(TrellisHoverableModifier(false, ui::Color(red), ui::Color(green), ui::Color(blue)))
            .accessibilityIdentifier("control");
    // Inside a 300 by 200 frame, so the point the pointer later moves to lies outside the control.
    ui::TestHost host(
        ui::VStack({control, ui::Rectangle().fill(ui::Color::white()).frame(10, 10)}).frame(300, 200),
        {300, 200});
    ui::Element* element = host.findIdentifier("control");
    EXPECT_EQ(host.frame(element).size, ui::Size(66, 30))
        << "8 points each side, at least 30 high, ideal size";

    // Finds the first fill or stroke in any state colour; a default Mark comes back when none is
    // drawn.
    const auto stateFill = [&] {
        for (const Mark& m : marks(host.displayList()))
            if (isColor(m.paint, red) || isColor(m.paint, green) || isColor(m.paint, blue))
                return m;
        return Mark{};
    };
    EXPECT_TRUE(isColor(stateFill().paint, red));

    // Hovering and then advancing the clock lets the hover change finish before the list is read.
    host.hover(element);
    host.advance(0.2);
    EXPECT_TRUE(isColor(stateFill().paint, green)) << "hovered";

    const std::vector<Mark> hovered = marks(host.displayList());
    const auto border = std::find_if(hovered.begin(), hovered.end(),
                                     [](const Mark& m) { return m.kind == Mark::Kind::stroke; });
    ASSERT_NE(border, hovered.end());
    // The border drawn while hovered is not dimmed by any layer.
    EXPECT_EQ(border->opacity, 1);

    // A point outside the control's frame ends the hover, and the rest fill returns.
    host.moveMouse({250, 150});
    host.advance(0.2);
    EXPECT_TRUE(isColor(stateFill().paint, red)) << "the pointer left";
}

TEST(TrellisHoverableModifier, TheHoverAnimatesWithTheKitsFastAnimation) {
    // A slow, linear "fast" animation shows the change half way after half its duration.
    const View control =
        View(ui::Color(contentColor))
            .frame(50, 10)
            .modifier(TrellisHoverableModifier(false, ui::Color(red), ui::Color(green), ui::Color(blue)))
            .accessibilityIdentifier("control")
            .environment(Key_trellisAnimationFast, ui::Animation::linear(1.0));
    // The fast animation is overridden to 1 second, linear, so at 0.5 s each fill is about
    // halfway.
    ui::TestHost host(ui::VStack({control}).frame(300, 200), {300, 200});
    // Sums the opacity of every fill in one colour, since during the fade both the old and the new
    // fill are drawn, each at its share.
    const auto opacityOf = [&](RGBA color) {
        double total = 0;
        for (const Mark& m : marks(host.displayList()))
            if (m.kind == Mark::Kind::fill && isColor(m.paint, color))
                total += m.opacity;
        return total;
    };
    host.hover(host.findIdentifier("control"));
    host.advance(0.5);
    EXPECT_NEAR(opacityOf(green), 0.5, 0.05) << "the hover fill fades in over the animation";
    EXPECT_NEAR(opacityOf(red), 0.5, 0.05) << "while the resting fill fades out";
    // 0.5 s plus 0.6 s passes the 1-second end, so the hover fill is at full strength and the rest
    // fill has no opacity left.
    host.advance(0.6);
    EXPECT_NEAR(opacityOf(green), 1, 1e-9);
    EXPECT_EQ(opacityOf(red), 0);
}

// The control is built pressed and is then hovered, yet the content and the rest fill are both
// drawn at 0.5, and neither the hover nor the pressed colour appears.
TEST(TrellisHoverableModifier, ADisabledControlDimsContentAndFillWhateverTheHover) {
    const View control =
        View(ui::Color(contentColor))
            .frame(50, 10)
            .modifier(TrellisHoverableModifier(true, ui::Color(red), ui::Color(green), ui::Color(blue)))
            .accessibilityIdentifier("control")
            .disabled(true);
    ui::TestHost host(ui::VStack({control}).frame(300, 200), {300, 200});
    host.hover(host.findIdentifier("control"));
    host.advance(0.2);
    bool sawFill = false, sawContent = false;
    for (const Mark& m : marks(host.displayList())) {
        if (isColor(m.paint, contentColor)) {
            sawContent = true;
            EXPECT_EQ(m.opacity, 0.5);
        }
        if (isColor(m.paint, red)) {
            sawFill = true;
            EXPECT_EQ(m.opacity, 0.5);
        }
        EXPECT_FALSE(isColor(m.paint, green) || isColor(m.paint, blue))
            << "a disabled control shows its rest fill";
    }
    // Both marks must have been seen, or the opacity checks inside the loop would never have run.
    EXPECT_TRUE(sawFill);
    EXPECT_TRUE(sawContent);
}

TEST(TrellisHoverableModifier, BordersInTheQuaternaryLevelAndClipsItsFillToTheCompactRadii) {
    const RectangleCornerRadii compact(1, 2, 3, 4);
    // Builds the control, pressed or not, with uneven compact radii in the environment.
    const auto control = [&](bool isPressed) {
        return ui::VStack({View(ui::Color(contentColor))
                               .frame(50, 10)
                               .modifier(TrellisHoverableModifier(isPressed, ui::Color(red), ui::Color(green),
                                                                  ui::Color(blue)))
                               .accessibilityIdentifier("control")
                               .modifier(trellisCompactButtonCornerRadii(compact))})
            .frame(300, 200);
    };
    // The quaternary style at an opacity, resolved to a colour in an empty environment, for
    // comparison with the border's paint.
    const auto quaternary = [](double opacity) {
        return ui::resolveColor(ui::AnyShapeStyle::quaternary().opacity(opacity), {});
    };
    struct Seen {
        std::optional<RGBA> border;
        std::optional<RGBA> fill;
        bool fillInsideClip = false;
    };
    // The border's colour, the state fill's colour, and whether that fill lies inside the clip of
    // the control's rounded shape (the border itself lies behind, outside it).
    const auto look = [&](ui::TestHost& host) {
        Seen seen;
        const ui::Path shape = ui::Path::roundedRect(host.frame(host.findIdentifier("control")), compact,
                                                     ui::RoundedCornerStyle::continuous);
        // depth counts every open push, and clipDepth holds the depth of the first clip that
        // matches the control's rounded frame, 0 when outside it.
        int clipDepth = 0, depth = 0;
        for (const auto& command : host.displayList().commands) {
            if (const auto* clip = std::get_if<ui::dl::PushClip>(&command)) {
                ++depth;
                if (clip->path == shape && clipDepth == 0)
                    clipDepth = depth;
            } else if (std::holds_alternative<ui::dl::PushTransform>(command) ||
                       std::holds_alternative<ui::dl::PushLayer>(command) ||
                       std::holds_alternative<ui::dl::PushMask>(command)) {
                ++depth;
            } else if (std::holds_alternative<ui::dl::Pop>(command)) {
                // The Pop that closes the matching clip clears clipDepth, since every push raised
                // depth by one.
                if (depth == clipDepth)
                    clipDepth = 0;
                --depth;
            } else if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&command)) {
                seen.border = std::get<RGBA>(stroke->paint);
            } else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
                // The last state-coloured fill wins, together with whether it was drawn inside the
                // clip.
                for (const RGBA state : {red, green, blue})
                    if (isColor(fill->paint, state)) {
                        seen.fill = state;
                        seen.fillInsideClip = clipDepth != 0;
                    }
            }
        }
        return seen;
    };

    ui::TestHost host(control(false), {300, 200});
    Seen rest = look(host);
    // At rest the border is the quaternary level at full strength.
    EXPECT_EQ(rest.border, quaternary(1)) << "the resting border";
    EXPECT_EQ(rest.fill, red);
    EXPECT_TRUE(rest.fillInsideClip);

    host.hover(host.findIdentifier("control"));
    host.advance(0.2);
    Seen hovered = look(host);
    EXPECT_EQ(hovered.border, quaternary(0.7)) << "hovered with a background: the 70 % level";
    EXPECT_EQ(hovered.fill, green);
    EXPECT_TRUE(hovered.fillInsideClip);

    // Being pressed is a constructor argument, not pointer state, so it needs a host of its own.
    ui::TestHost pressedHost(control(true), {300, 200});
    EXPECT_EQ(look(pressedHost).fill, blue);
}

// The 10 by 10 content is padded to 26 by 30, and ratio 2 then widens it to 60, twice the minimum
// height.
TEST(TrellisHoverableModifier, ARatioInTheEnvironmentWidensTheControl) {
    ui::TestHost host(ui::VStack({View(ui::Color(contentColor))
                                      .frame(10, 10)
                                      .modifier(TrellisHoverableModifier(false))
                                      .accessibilityIdentifier("control")
                                      .modifier(trellisAspectRatio(2.0))})
                          .frame(300, 200),
                      {300, 200});
    EXPECT_EQ(host.frame(host.findIdentifier("control")).size, ui::Size(60, 30));
}

// ---- background effect --------------------------------------------------------------------------

TEST(TrellisBackgroundEffectModifier, DrawsTheMenuMaterialPastTheTopSafeEdgeAndTakesNoClicks) {
    // The content sits at the top of the safe area, under a 20-point top inset.
    ui::TestHost host(ui::VStack({View(ui::Color(contentColor)).frame(100, 50).modifier(trellisBackground()),
                                  ui::Spacer()}),
                      {200, 200});
    // The inset is set after the host is built, and flush lays out again before the list is read.
    host.host().setSafeAreaInsets({20, 0, 0, 0});
    host.flush();
    const std::vector<Mark> drawn = marks(host.displayList());
    // Two marks: the material first, then the content.
    ASSERT_EQ(drawn.size(), 2u);
    const auto* material = std::get_if<ui::MaterialPaint>(&drawn[0].paint);
    ASSERT_NE(material, nullptr) << "the effect lies behind the content";
    // The material paint carries the menu material's tint.
    EXPECT_EQ(material->tint, appkit::VisualEffectView::tint(appkit::VisualEffectView::Material::menu, true));
    const Rect effect = drawn[0].path.boundingRect();
    const Rect content = drawn[1].path.boundingRect();
    EXPECT_EQ(content.minY(), 20);
    EXPECT_EQ(effect.minY(), 0) << "reaches past the top safe-area edge";
    // The effect matches the content's bottom and leading edges.
    EXPECT_EQ(effect.maxY(), content.maxY());
    EXPECT_EQ(effect.minX(), content.minX());

    // The platform view behind the effect is read from the element's representable slot.
    ui::Element* effectElement = host.findType<VisualEffectView>();
    ASSERT_NE(effectElement, nullptr);
    const auto* slot = effectElement->findData<appkit::RepresentableSlot>();
    ASSERT_TRUE(slot && slot->view);
    const auto& platformView = static_cast<const appkit::VisualEffectView&>(*slot->view);
    EXPECT_EQ(platformView.material(), appkit::VisualEffectView::Material::menu);
    EXPECT_EQ(platformView.blendingMode(), appkit::VisualEffectView::BlendingMode::behindWindow);
    EXPECT_EQ(platformView.state(), appkit::VisualEffectView::State::active);
    EXPECT_TRUE(platformView.isEmphasized());
    // Five points above the content lies inside the drawn effect, yet the hit test finds nothing
    // there.
    EXPECT_TRUE(host.host().hitTest({content.midX(), content.minY() - 5}).empty())
        << "the effect never takes a click";
}

} // namespace
