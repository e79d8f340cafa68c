// Sidebar rows: sizes of the row and its icon tile, the looks of hover, press and selection, the
// indicator dot, and the selection following the active-tab binding.
#include "tests/trellis/SidebarTestSupport.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/SidebarButtonStyle.h"
#include "trellis/containers/TrellisSidebarTab.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using ui::CGFloat;
using ui::Rect;
using ui::View;
using Row = TrellisSidebarTab<DemoTab>;

// Checked at compile time: DemoTab meets the requirements of a tab item, and a plain int does not.
static_assert(TrellisTabItem<DemoTab>);
static_assert(!TrellisTabItem<int>);

namespace {

const double restingFill = ui::Color::labelOpacity(3) * 0.7; // quaternary at 70 %
const double pressedFill = ui::Color::labelOpacity(3);       // quaternary

/// One row for `tab`, 176 points wide, seeing `active` as the active tab.
View rowView(const DemoTab& tab, std::optional<DemoTab> active) {
    // The row gets a constant active-tab binding, so its selection never changes during a test. It
    // sits above a spacer, so it keeps its own height at the top of the host.
    return ui::VStack(
        {View(Row(tab, ui::Binding<std::optional<DemoTab>>::constant(active))).frame(176, std::nullopt),
         ui::Spacer()});
}

/// The circle fills drawn under `element`, with their colours.
std::vector<ui::dl::FillPath> dots(ui::TestHost& host, const ui::Element* element) {
    // Keeps only the element's fills whose bounds are about 4 by 4, the size of the indicator dot.
    std::vector<ui::dl::FillPath> out;
    for (const auto& command : host.commandsOf(element))
        if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
            if (near(fill->path.boundingRect().width(), 4) && near(fill->path.boundingRect().height(), 4))
                out.push_back(*fill);
    return out;
}

// Layers that carry a shadow colour, the form the dot's glow is checked in.
std::vector<ui::dl::PushLayer> glows(ui::TestHost& host, const ui::Element* element) {
    std::vector<ui::dl::PushLayer> out;
    for (const auto& command : host.commandsOf(element))
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
            if (layer->shadowColor)
                out.push_back(*layer);
    return out;
}

} // namespace

// The row is 8 points taller than the tile, 4 above and 4 below. The default tile of 30 gives 38,
// 40 gives 48, and 20 gives 28.
TEST(TrellisSidebarTab, RowAndTileFollowTheMinimumHeight) {
    struct Case {
        std::optional<CGFloat> minHeight; // none: the default
        CGFloat tile, rowHeight;
    };
    for (const Case& c : {Case{std::nullopt, 30, 38}, Case{40, 40, 48}, Case{20, 20, 28}}) {
        // Cases are traced by tile size, which differs in each.
        SCOPED_TRACE(c.tile);
        View row = rowView({1, "General"}, std::nullopt);
        if (c.minHeight)
            row = row.modifier(trellisMinHeight(*c.minHeight));
        ui::TestHost host(row, {176, 300});
        host.flush();
        const ui::Element* rowElement = host.findType<Row>();
        const Rect rowFrame = host.frame(rowElement);
        EXPECT_EQ(rowFrame.width(), 176);
        EXPECT_EQ(rowFrame.height(), c.rowHeight);
        // The tile is a square of the minimum height, 4 points in from the row's corner.
        const Rect tile = host.frame(host.findType<DecoratedImageView<DemoTab>>());
        EXPECT_EQ(tile, (Rect{rowFrame.minX() + 4, rowFrame.minY() + 4, c.tile, c.tile}));
        // The icon is 18 by 18, centred in the tile.
        const Rect icon = host.frame(host.findSymbol("gearshape.fill"));
        EXPECT_EQ(icon.size, (ui::Size{18, 18}));
        EXPECT_EQ(icon.midX(), tile.midX());
        EXPECT_EQ(icon.midY(), tile.midY());
        // The title follows the tile after 8 points.
        EXPECT_EQ(host.frame(host.findText("General")).minX(), tile.maxX() + 8);
    }
}

// The tile's fill has alpha labelOpacity(4), the quinary level, and covers the tile's frame. Its
// 1-point stroke has alpha labelOpacity(3), the quaternary level, on a path inset by half a point
// so the line lies within the tile.
TEST(TrellisSidebarTab, TheTileIsFilledAndOutlinedOnItsRoundedSquare) {
    ui::TestHost host(rowView({1, "General"}, std::nullopt), {176, 300});
    host.flush();
    const ui::Element* tile = host.findType<DecoratedImageView<DemoTab>>();
    const Rect frame = host.frame(tile);
    bool quinaryFill = false, quaternaryBorder = false;
    for (const auto& command : host.commandsOf(tile)) {
        if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
            const auto* color = std::get_if<ui::RGBA>(&fill->paint);
            quinaryFill = quinaryFill || (color && near(color->alpha, ui::Color::labelOpacity(4)) &&
                                          nearRect(fill->path.boundingRect(), frame));
        }
        if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&command)) {
            const auto* color = std::get_if<ui::RGBA>(&stroke->paint);
            quaternaryBorder =
                quaternaryBorder || (color && near(color->alpha, ui::Color::labelOpacity(3)) &&
                                     nearRect(stroke->path.boundingRect(), frame.insetBy(0.5, 0.5)) &&
                                     stroke->style.lineWidth == 1);
        }
    }
    EXPECT_TRUE(quinaryFill);
    EXPECT_TRUE(quaternaryBorder);
}

TEST(TrellisSidebarTab, ALongTitleKeepsItsWidthAndIsNotTruncated) {
    const std::string title = "A title far longer than the row";
    // The title's ideal width is first measured in a 600-point row, where it fits.
    ui::TestHost wide(rowView({1, title}, std::nullopt), {600, 300});
    wide.flush();
    const CGFloat idealWidth = wide.frame(wide.findText(title)).width();
    // The same row, framed only 120 wide.
    ui::TestHost narrow(
        ui::VStack({View(Row({1, title}, ui::Binding<std::optional<DemoTab>>::constant(std::nullopt)))
                        .frame(120, std::nullopt)}),
        {600, 300});
    narrow.flush();
    const Rect text = narrow.frame(narrow.findText(title));
    EXPECT_EQ(text.width(), idealWidth);
    // After the 4-point inset, the 30-point tile and the 8-point gap, 78 points remain. The title
    // is wider than that, so it overflows rather than being compressed.
    EXPECT_GT(text.width(), 120 - 4 - 30 - 8);
    // Equal heights show the title stays on one line instead of wrapping.
    EXPECT_EQ(narrow.frame(narrow.findText(title)).height(), wide.frame(wide.findText(title)).height());
}

// Hover and selection both give the resting fill, and a press gives the full quaternary fill. The
// selected flag follows only whether this row's tab is active. The row is always the first tab.
TEST(TrellisSidebarTab, LookFollowsHoverPressAndSelection) {
    struct Case {
        std::string name;
        std::optional<int> activeTab;
        bool hover = false, press = false;
        RowLook look;
    };
    const std::vector<Case> cases{
        {"at rest, nothing selected", std::nullopt, false, false, {}},
        {"at rest, another tab selected", 2, false, false, {}},
        {"selected", 1, false, false, {restingFill, true}},
        {"hovered", std::nullopt, true, false, {restingFill, false}},
        {"hovered and selected", 1, true, false, {restingFill, true}},
        {"pressed", 2, true, true, {pressedFill, false}},
        {"pressed while selected", 1, true, true, {pressedFill, true}},
    };
    const std::vector<DemoTab> tabs = threeTabs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // activeTab counts tabs from 1, so 2 picks the second of threeTabs.
        const std::optional<DemoTab> active =
            c.activeTab ? std::optional<DemoTab>(tabs[static_cast<std::size_t>(*c.activeTab - 1)])
                        : std::nullopt;
        ui::TestHost host(rowView(tabs[0], active), {176, 300});
        host.flush();
        const ui::Element* row = host.findType<Row>();
        const ui::Point middle{host.frame(row).midX(), host.frame(row).midY()};
        // The pointer goes to the row's middle, and a press comes only after a hover there. No
        // release follows, so the row is still pressed when its look is read.
        if (c.hover)
            host.moveMouse(middle);
        if (c.press)
            host.mouseDown(middle);
        host.advance(0.5);
        EXPECT_EQ(lookOf(host, row), c.look);
    }
}

// Releasing while the pointer is still over the row leaves the hover look; only moving 50 points
// below the row returns it to rest.
TEST(TrellisSidebarTab, LeavingAndReleasingRestoreTheRestingLook) {
    ui::TestHost host(rowView({1, "General"}, std::nullopt), {176, 300});
    host.flush();
    const ui::Element* row = host.findType<Row>();
    const ui::Point middle{host.frame(row).midX(), host.frame(row).midY()};
    host.moveMouse(middle);
    host.mouseDown(middle);
    host.advance(0.5);
    // Checked first, so a failure in reaching the pressed state is not reported as one in
    // releasing.
    ASSERT_EQ(lookOf(host, row).fillAlpha, pressedFill);
    host.mouseUp(middle);
    host.advance(0.5);
    EXPECT_EQ(lookOf(host, row), (RowLook{restingFill, false}));
    host.moveMouse({host.frame(row).midX(), host.frame(row).maxY() + 50});
    host.advance(0.5);
    EXPECT_EQ(lookOf(host, row), RowLook{});
}

// The dot takes the kit tint when one is set and the default accent blue otherwise. Its glow is a
// shadow of the same colour, with radius 4 and no offset.
TEST(TrellisSidebarTab, TheIndicatorIsAGlowingDotInTheTint) {
    struct Case {
        std::string name;
        std::optional<ui::Color> tint;
        ui::RGBA expected;
    };
    const std::vector<Case> cases{
        {"default accent colour", std::nullopt, ui::Color::blue().resolve()},
        {"kit tint", ui::Color::orange(), ui::Color::orange().resolve()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third field of DemoTab turns the indicator on.
        View row = rowView({1, "General", true}, std::nullopt);
        if (c.tint)
            row = row.modifier(trellisTintColor(*c.tint));
        ui::TestHost host(row, {176, 300});
        host.advance(0.5);
        const ui::Element* rowElement = host.findType<Row>();
        const auto found = dots(host, rowElement);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(std::get<ui::RGBA>(found[0].paint), c.expected);
        const auto glow = glows(host, rowElement);
        ASSERT_EQ(glow.size(), 1u);
        EXPECT_EQ(glow[0].shadowColor, c.expected);
        EXPECT_EQ(glow[0].shadowRadius, 4);
        EXPECT_EQ(glow[0].shadowOffset, (ui::Point{0, 0}));
        // The dot stands 4 points after the title, in the upper part of the title's line.
        const Rect title = host.frame(host.findText("General"));
        const Rect dot = found[0].path.boundingRect();
        EXPECT_EQ(dot.minX(), title.maxX() + 4);
        EXPECT_LT(dot.midY(), title.midY());
    }
    ui::TestHost without(rowView({1, "General", false}, std::nullopt), {176, 300});
    without.advance(0.5);
    // With the indicator off, no 4 by 4 fill is drawn at all.
    EXPECT_TRUE(dots(without, without.findType<Row>()).empty());
}

namespace {

/// The opacity the dot is drawn at (layer opacities around it multiplied), or none.
std::optional<double> dotOpacity(ui::TestHost& host) {
    // Walks the whole display list with a stack of opacities that starts at 1. Each layer pushes
    // the current value times its own opacity. Clips, transforms and masks push it unchanged, so
    // every pop drops the entry its push added. A 4 by 4 fill yields the current opacity times its
    // colour's alpha, and the last such fill wins.
    std::vector<double> opacities{1};
    std::optional<double> found;
    for (const auto& command : host.displayList().commands) {
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
            opacities.push_back(opacities.back() * layer->opacity);
        else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                 std::holds_alternative<ui::dl::PushTransform>(command) ||
                 std::holds_alternative<ui::dl::PushMask>(command))
            opacities.push_back(opacities.back());
        else if (std::holds_alternative<ui::dl::Pop>(command))
            opacities.pop_back();
        else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
            if (near(fill->path.boundingRect().width(), 4) && near(fill->path.boundingRect().height(), 4))
                found = opacities.back() * std::get<ui::RGBA>(fill->paint).alpha;
    }
    return found;
}

} // namespace

// Changing the tab's indicator field rebuilds the row. After 0.05 s the dot is partly visible, and
// after another 0.5 s it is either fully opaque or gone.
TEST(TrellisSidebarTab, TurningTheIndicatorOnOrOffFadesTheDot) {
    ui::TestHost host(rowView({1, "General", false}, std::nullopt), {176, 300});
    host.advance(0.5);
    ASSERT_EQ(dotOpacity(host), std::nullopt);
    // The new root is flushed before time is advanced, so the fade is timed from the change.
    host.setRoot(rowView({1, "General", true}, std::nullopt));
    host.flush();
    host.advance(0.05);
    const std::optional<double> fadingIn = dotOpacity(host);
    ASSERT_TRUE(fadingIn.has_value());
    EXPECT_GT(*fadingIn, 0);
    EXPECT_LT(*fadingIn, 1);
    host.advance(0.5);
    // Once settled, the dot is drawn at exactly opacity 1.
    EXPECT_EQ(dotOpacity(host), 1);
    host.setRoot(rowView({1, "General", false}, std::nullopt));
    host.flush();
    host.advance(0.05);
    // While fading out, the dot is still drawn, below full opacity.
    const std::optional<double> fadingOut = dotOpacity(host);
    ASSERT_TRUE(fadingOut.has_value());
    EXPECT_LT(*fadingOut, 1);
    host.advance(0.5);
    // Once the fade ends the dot is no longer drawn at all, rather than left at zero opacity.
    EXPECT_EQ(dotOpacity(host), std::nullopt);
}

// The row is built already selected, yet its highlight still animates in. At 0.03 s the fill is
// below the resting alpha, and after half a second the row shows the full selected look.
TEST(TrellisSidebarTab, ARowAppearingSelectedAnimatesItsHighlightIn) {
    ui::TestHost host(rowView({1, "General"}, DemoTab{1, "General"}), {176, 300});
    host.flush();
    const ui::Element* row = host.findType<Row>();
    host.advance(0.03);
    const RowLook early = lookOf(host, row);
    ASSERT_TRUE(early.fillAlpha.has_value());
    EXPECT_LT(*early.fillAlpha, restingFill);
    host.advance(0.5);
    EXPECT_EQ(lookOf(host, row), (RowLook{restingFill, true}));
}
