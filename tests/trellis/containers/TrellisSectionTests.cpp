// The kit's section: where header, box, rows, dividers and footer go in each layout, and how
// the box is drawn for each setting of its environment values.
#include "tests/trellis/ContainerTestSupport.h"

#include "platform/views/controls/Form.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisSection.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using containertest::dividerFrames;
using ui::Rect;
using ui::View;

namespace {

// Texts measure 15.6 points high with the test harness's text engine (13-point body text).
constexpr ui::CGFloat textHeight = 15.6;
// Two 30-point masked rows: 30 + 1 + 4 + 4, a 1-point divider, 30 + 4 + 4 + 1.
constexpr ui::CGFloat boxHeight = 79;

// Builds the content shared by these tests: two blocks named "row 1" and "row 2", each 30 points
// high and of either the given width or none. With no width, the layouts can stretch them to the
// box. The width is captured by value, so every call of the builder makes the same rows.
TrellisViewBuilder twoRows(std::optional<ui::CGFloat> width = std::nullopt) {
    return [width] {
        return ui::Group(
            {containertest::block("row 1", width, 30), containertest::block("row 2", width, 30)});
    };
}

/// The section at the top leading corner of a 300 by 400 window.
struct Host {
    // The style is applied to the section before the 300 by 400 top-leading frame, so environment
    // modifiers such as layout or border settings reach the section. The frame then pins the
    // section's top-left corner at the window's origin. Without a style, the section passes
    // through unchanged.
    explicit Host(
        View section, std::function<View(View)> style = [](View v) { return v; })
        : t(style(section).frame(300, 400, ui::Alignment::topLeading()), {300, 400}) {}
    Rect frameOfText(const std::string& text) const { return t.frame(t.findText(text)); }
    /// The rounded box around the rows (clipped, bordered).
    Rect box() const {
        // Finds the box by the debug name of its clip-shape modifier rather than by its type.
        return t.frame(
            t.find([](const ui::Element& e) { return e.node().debugName().starts_with("clipShape("); }));
    }
    ui::TestHost t;
};

// Each case changes only the extra gap the layout puts between the header or footer line and the
// box; the box's inner geometry (border, row insets and divider) is checked to be the same in all
// three layouts.
TEST(TrellisSection, PlacesHeaderBoxDividersAndFooterInEachLayout) {
    struct Case {
        std::string name;
        TrellisSectionLayout layout;
        ui::CGFloat gap; // between the lines and the box, besides the paddings
        bool isPlatformSection;
    };
    const std::vector<Case> cases{
        {"stacked without spacing", TrellisSectionLayout::stacked(0), 0, false},
        {"stacked with spacing 10", TrellisSectionLayout::stacked(10), 10, false},
        {"platform section", TrellisSectionLayout::section(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(TrellisSection::withTitleKeys("Header", "Footer", twoRows()),
               [&](View v) { return v.modifier(trellisSectionLayout(c.layout)); });
        // The header line (15.6) plus its 2 and 4 point paddings and the layout's gap. This gives
        // 21.6 with no spacing and 31.6 with spacing 10.
        const ui::CGFloat boxTop = textHeight + 2 + 4 + c.gap;
        EXPECT_EQ(h.frameOfText("Header").origin, ui::Point(4, 0)) << "4 in from the box's edge";
        EXPECT_EQ(h.box(), Rect(0, boxTop, 300, boxHeight)) << "the box fills the offered width";
        // The footer mirrors the header below the box: first the 4-point padding and the gap, then
        // the 2-point padding. Stacked with spacing 10 puts it at 31.6 + 79 + 4 + 10 + 2 = 126.6.
        EXPECT_EQ(h.frameOfText("Footer").origin, ui::Point(4, boxTop + boxHeight + 4 + c.gap + 2));
        // Rows sit 5 points in from the box on each side (the 1-point border and 4 points of
        // padding), so they are 300 - 10 = 290 wide.
        EXPECT_EQ(h.t.frame(h.t.findIdentifier("row 1")), Rect(5, boxTop + 5, 290, 30));
        // Row 2 starts 44 points into the box: 5 above row 1, its 30 points, 4 of padding, the
        // 1-point divider and 4 more.
        EXPECT_EQ(h.t.frame(h.t.findIdentifier("row 2")), Rect(5, boxTop + 44, 290, 30));
        // The single divider lies 39 points down, between the rows, and spans the width inside the
        // 1-point border on each side: 298 = 300 - 2.
        EXPECT_EQ(dividerFrames(h.t), std::vector<Rect>{Rect(1, boxTop + 39, 298, 1)});
        // Only the platform layout wraps the content in a platform Section; the stacked layouts do
        // not.
        EXPECT_EQ(h.t.findType<ui::Section>() != nullptr, c.isPlatformSection);
    }
}

// The box's top shows which paddings a header got. It is 4 with no header line, 6 for a zero-sized
// header (its 2 and 4 paddings still apply), 21.6 for a text header, and 0 when the paddings are
// turned off.
TEST(TrellisSection, AnEmptyViewHeaderOrFooterIsAbsentButAnyOtherViewGetsItsPaddings) {
    struct Case {
        std::string name;
        TrellisSection section;
        ui::CGFloat boxTop;
        std::optional<std::string> footer;
    };
    // Clear colour framed to zero size: a view that takes no space and draws nothing, yet is not
    // EmptyView, so it still counts as a header.
    const auto invisible = [] { return View(ui::Color::clear()).frame(0, 0); };
    const std::vector<Case> cases{
        {"content only", TrellisSection::withContentOnly(twoRows()), 4, std::nullopt},
        {"a header that draws nothing", TrellisSection::withHeader(twoRows(), invisible), 0 + 2 + 4,
         std::nullopt},
        {"an empty view header", TrellisSection::withHeader(twoRows(), [] { return ui::EmptyView(); }), 4,
         std::nullopt},
        {"footer title only", TrellisSection::withFooterTitle("Note", twoRows()), 4, "Note"},
        {"verbatim titles", TrellisSection::withTitles("Head", "Foot", twoRows()), textHeight + 6, "Foot"},
        {"colour editor paddings",
         TrellisSection::withContentOnly(twoRows(), {.hasPadding = false, .outerPadding = 0}), 0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(c.section);
        EXPECT_EQ(h.box().minY(), c.boxTop);
        if (c.footer) {
            // A footer that is present sits 4 + 2 points below the box, whichever constructor
            // supplied it.
            EXPECT_EQ(h.frameOfText(*c.footer).minY(), h.box().maxY() + 4 + 2);
        }
    }
}

TEST(TrellisSection, DrawsTheBoxWithAFaintFillAnInnerBorderAndContinuousCorners) {
    Host h(TrellisSection::withTitleKey("General", twoRows()));
    const Rect box = h.box();
    const ui::RectangleCornerRadii radii = ui::RectangleCornerRadii::all(12);
    // Colours are resolved in a default style environment so they can be compared with the paints
    // in the display list.
    const ui::StyleEnvironment labels;
    const ui::DisplayList& list = h.t.displayList();

    // Every clip path is collected, so the test does not depend on where the box's clip falls in
    // the list.
    std::vector<ui::Path> clips;
    for (const auto& command : list.commands)
        if (const auto* clip = std::get_if<ui::dl::PushClip>(&command))
            clips.push_back(clip->path);
    // The box clips its content to a rounded rectangle of radius 12 with continuous corners,
    // exactly its own frame.
    EXPECT_NE(
        std::find(clips.begin(), clips.end(), ui::Path::roundedRect(box, radii, ui::CornerStyle::continuous)),
        clips.end());

    const auto fills = containertest::fills(list);
    // The faint fill is recognised by its quinary paint alone; its bounds must then equal the box.
    const auto quinary = std::find_if(fills.begin(), fills.end(), [&](const containertest::Fill& f) {
        return f.paint == ui::Paint(ui::resolveColor(ui::AnyShapeStyle::quinary(), labels));
    });
    ASSERT_NE(quinary, fills.end());
    EXPECT_EQ(quinary->path.boundingRect(), box);

    std::vector<ui::dl::StrokePath> strokes;
    for (const auto& command : list.commands)
        if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&command))
            strokes.push_back(*stroke);
    // Exactly one stroke is drawn, the box's border; the header, rows and divider draw none.
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].paint, ui::Paint(ui::resolveColor(ui::AnyShapeStyle::quaternary(), labels)));
    EXPECT_EQ(strokes[0].style, ui::StrokeStyle{.lineWidth = 1});
    // The 1-point border follows a path inset by half its width, so the whole line falls inside
    // the box's frame.
    EXPECT_EQ(strokes[0].path,
              ui::UnevenRoundedRectangle(radii, ui::CornerStyle::continuous).insetPath(box, 0.5));
    // The first text command drawn is taken as the header's.
    const auto text = std::find_if(list.commands.begin(), list.commands.end(), [](const ui::dl::Command& c) {
        return std::holds_alternative<ui::dl::DrawText>(c);
    });
    ASSERT_NE(text, list.commands.end());
    EXPECT_EQ(std::get<ui::dl::DrawText>(*text).paint,
              ui::Paint(ui::resolveColor(ui::AnyShapeStyle::secondary(), labels)))
        << "the header in the secondary style";
}

// With the border off, the box draws no border stroke, no quinary fill and no dividers. Only the
// clip remains: square when the section is not masked, rounded with radius 12 when it is.
TEST(TrellisSection, WithoutBorderTheRowsShowBareCutToSquareOrSectionCorners) {
    for (const bool isMasked : {false, true}) {
        SCOPED_TRACE(isMasked ? "masked" : "not masked");
        Host h(TrellisSection::withContentOnly(twoRows()), [&](View v) {
            return v.modifier(trellisIsBordered(false)).modifier(trellisSectionIsMasked(isMasked));
        });
        const Rect box = h.box();
        // The box is still 4 points below the top because of the outer padding. It is 30 +
        // defaultSpacing + 30 high because the rows fall back to their list's own stack spacing
        // instead of padding and a divider.
        EXPECT_EQ(box, Rect(0, 4, 300, 30 + ui::defaultSpacing + 30))
            << "rows unpadded, in their list's own stack";
        EXPECT_TRUE(dividerFrames(h.t).empty()) << "no dividers even though they are on";
        const ui::DisplayList& list = h.t.displayList();
        EXPECT_TRUE(std::none_of(list.commands.begin(), list.commands.end(), [](const ui::dl::Command& c) {
            return std::holds_alternative<ui::dl::StrokePath>(c);
        }));
        const auto clip =
            std::find_if(list.commands.begin(), list.commands.end(), [](const ui::dl::Command& c) {
                return std::holds_alternative<ui::dl::PushClip>(c);
            });
        ASSERT_NE(clip, list.commands.end());
        EXPECT_EQ(std::get<ui::dl::PushClip>(*clip).path,
                  ui::Path::roundedRect(box, ui::RectangleCornerRadii::all(isMasked ? 12 : 0),
                                        ui::CornerStyle::continuous));
        // The two fills left are the rows' own, so no quinary fill is drawn either.
        EXPECT_EQ(containertest::fills(list).size(), 2u) << "only the two rows";
    }
}

// The box's width comes from the maximum width: with none it hugs the content, a finite maximum
// below the offered 300 wins, and infinity takes all 300. A material set on the section must be
// drawn over the quinary fill.
TEST(TrellisSection, TheBoxWidthFollowsTheMaximumWidthAndTheMaterialShowsOverTheFill) {
    struct Case {
        std::string name;
        std::optional<ui::CGFloat> maxWidth;
        ui::CGFloat boxWidth;
    };
    const std::vector<Case> cases{
        {"no maximum: the rows' own width", std::nullopt, 100 + 2 + 8},
        {"a maximum below the offered width", 200, 200},
        {"infinite maximum: the offered width", ui::infinity, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are 100 wide here, so the hugging case has a width of its own: 100, plus 2 for the
        // border, plus 8 for the two 4-point paddings, gives 110.
        Host h(TrellisSection::withContentOnly(twoRows(100)), [&](View v) {
            // Without dividers, which take any width they are offered.
            return v.modifier(trellisSectionMaxWidth(c.maxWidth))
                .modifier(trellisSectionMaterial(ui::Material::thin()))
                .modifier(trellisHasDividers(false));
        });
        EXPECT_EQ(h.box().width(), c.boxWidth);
        const auto fills = containertest::fills(h.t.displayList());
        const auto material = std::find_if(fills.begin(), fills.end(), [](const containertest::Fill& f) {
            return std::holds_alternative<ui::MaterialPaint>(f.paint);
        });
        const auto quinary = std::find_if(fills.begin(), fills.end(), [](const containertest::Fill& f) {
            return f.paint ==
                   ui::Paint(ui::resolveColor(ui::AnyShapeStyle::quinary(), ui::StyleEnvironment{}));
        });
        ASSERT_NE(material, fills.end());
        ASSERT_NE(quinary, fills.end());
        // Iterators into the same vector compare by position, so greater means the material fill
        // comes later in the drawing order.
        EXPECT_GT(material, quinary) << "drawn after, so over, the quinary fill";
        // The material fill covers exactly the box.
        EXPECT_EQ(material->path.boundingRect(), h.box());
    }
}

} // namespace
