// Sidebar sections: the header row and its forms, the rows' frames, and selection by click.
#include "tests/trellis/SidebarTestSupport.h"

#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisSidebarSection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ui::Rect;
using ui::View;
using Row = TrellisSidebarTab<DemoTab>;
using Section = TrellisSidebarSection<DemoTab>;

namespace {

/// Owns the selection like a caller's view state: a write rebuilds the caller.
class SectionCaller final : public ui::Component<SectionCaller> {
  public:
    using MakeSection = std::function<View(ui::Binding<DemoTab>)>;
    // Takes the selection store shared with the test and the function that builds the section from
    // a binding.
    SectionCaller(std::shared_ptr<SelectionBox> box, MakeSection make)
        : box_(std::move(box)), make_(std::move(make)) {}

    // Builds the binding afresh on each body pass. Reading it returns the store's current tab.
    // Writing it stores the tab, logs its number and bumps the version state, so the caller
    // rebuilds and the section sees the new selection.
    View body(ui::Context& cx) const {
        const ui::State<int> version = cx.state<int>("version", 0);
        const auto box = box_;
        const ui::Binding<DemoTab> selection([box] { return box->selected; },
                                             [box, version](DemoTab tab) {
                                                 box->selected = tab;
                                                 box->writes.push_back(tab.number);
                                                 // Without this state change nothing would rebuild
                                                 // after a click, and the rows would keep showing the
                                                 // old selection.
                                                 version.set(version.get() + 1);
                                             });
        // The section is framed 176 wide above a spacer in a zero-spacing stack. This keeps its
        // own height at the window's top, so the first row starts at y 0.
        return ui::VStack({.spacing = 0}, {make_(selection).frame(176, std::nullopt), ui::Spacer()});
    }

  private:
    // Shared with the test, which reads the selected tab and the log of writes after clicks.
    std::shared_ptr<SelectionBox> box_;
    MakeSection make_;
};

// Every sidebar row element in the host.
std::vector<ui::Element*> rows(ui::TestHost& host) {
    return host.findAllOfType(typeid(Row));
}

// The fill alpha of a selected row at rest: the quaternary label opacity at 70 %.
const double restingFill = ui::Color::labelOpacity(3) * 0.7;

} // namespace

TEST(TrellisSidebarSection, RowsStackInOrderAndAClickSelectsItsTab) {
    // Starts with the first of the three tabs selected and no writes logged.
    auto box = std::make_shared<SelectionBox>(SelectionBox{threeTabs()[0], {}});
    ui::TestHost host(
        SectionCaller(box, [](ui::Binding<DemoTab> selection) { return Section(selection, threeTabs()); }),
        {176, 400});
    // Half a second lets the highlight animations finish before the looks are read.
    host.advance(0.5);
    auto found = rows(host);
    ASSERT_EQ(found.size(), 3u);
    // Rows of 38 points, the stack's default 8 points apart, the full width of the section.
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        // Rows are 38 high and 8 apart, so row i starts at 46 * i: 0, 46 and 92.
        EXPECT_EQ(host.frame(found[i]), (Rect{0, 46.0 * static_cast<double>(i), 176, 38}));
        EXPECT_NE(host.find([&](const ui::Element& e) { return e.node().text() == threeTabs()[i].name; }),
                  nullptr);
    }
    // The selected first row shows the resting fill with its selected flag set; the second row
    // shows nothing.
    EXPECT_EQ(lookOf(host, found[0]), (RowLook{restingFill, true}));
    EXPECT_EQ(lookOf(host, found[1]), RowLook{});

    host.click(found[1]);
    host.moveMouse({400, 390}); // away, so only the selection shows
    host.advance(0.5);
    // The click went through the binding's setter, so the store now holds tab 2.
    EXPECT_EQ(box->selected.number, 2);
    // Rows are looked up again after the rebuild.
    found = rows(host);
    EXPECT_EQ(lookOf(host, found[0]), RowLook{});
    EXPECT_EQ(lookOf(host, found[1]), (RowLook{restingFill, true}));
    EXPECT_EQ(lookOf(host, found[2]), RowLook{});

    // Clicking the selected row writes the same tab again; nothing changes.
    host.click(found[1]);
    host.moveMouse({400, 390});
    host.advance(0.5);
    // The log holds both writes, so a click is written through even when its tab is already
    // selected.
    EXPECT_EQ(box->writes, (std::vector<int>{2, 2}));
    EXPECT_EQ(lookOf(host, rows(host)[1]), (RowLook{restingFill, true}));
}

TEST(TrellisSidebarSection, ASelectionOutsideTheItemsLeavesEveryRowInactive) {
    // Tab 9 is none of the three items, so no row matches the selection.
    auto box = std::make_shared<SelectionBox>(SelectionBox{DemoTab{9, "Elsewhere"}, {}});
    ui::TestHost host(
        SectionCaller(box, [](ui::Binding<DemoTab> selection) { return Section(selection, threeTabs()); }),
        {176, 400});
    host.advance(0.5);
    for (ui::Element* row : rows(host))
        EXPECT_EQ(lookOf(host, row), RowLook{});
}

// Only an EmptyView header drops the header row; a view that draws nothing still gets one.
TEST(TrellisSidebarSection, TheHeaderRowShowsUnlessTheHeaderIsTheEmptyView) {
    struct Case {
        std::string name;
        Section::LabelBuilder label;
        std::optional<std::string> shownText;
        bool hasHeaderRow;
    };
    const std::vector<Case> cases{
        {"no header", [] { return ui::EmptyView(); }, std::nullopt, false},
        {"text header", [] { return View(ui::Text::verbatim("Account")); }, "Account", true},
        {"header that draws nothing", [] { return View(ui::Color::clear()).frame(10, 12); }, std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = std::make_shared<SelectionBox>(SelectionBox{threeTabs()[0], {}});
        ui::TestHost host(SectionCaller(box,
                                        [label = c.label](ui::Binding<DemoTab> selection) {
                                            return Section(selection, threeTabs(), label);
                                        }),
                          {176, 400});
        host.advance(0.5);
        const Rect firstRow = host.frame(rows(host).at(0));
        if (!c.hasHeaderRow) {
            // Without a header row, the first row starts at the section's top.
            EXPECT_EQ(firstRow.minY(), 0);
            continue;
        }
        EXPECT_GT(firstRow.minY(), 8); // the header's height and the stack's spacing above the rows
        if (c.shownText) {
            const Rect header = host.frame(host.findText(*c.shownText));
            EXPECT_EQ(header.minX(), 4); // hugs the leading edge, 4 points in
            // 8 points of stack spacing separate the header's bottom from the first row.
            EXPECT_EQ(header.maxY() + 8, firstRow.minY());
        }
    }
}

// A std::string title is shown verbatim, while a string literal is treated as a localisation key.
TEST(TrellisSidebarSection, TitlesAreVerbatimOrLocalisedByTheirType) {
    // A key missing from the table shows itself, formatted: "%%" becomes "%".
    auto box = std::make_shared<SelectionBox>(SelectionBox{threeTabs()[0], {}});
    ui::TestHost verbatim(SectionCaller(box,
                                        [](ui::Binding<DemoTab> selection) {
                                            return Section(std::string("100%% Tabs"), selection, threeTabs());
                                        }),
                          {176, 400});
    verbatim.flush();
    // Shown verbatim, the doubled percent sign stays as written.
    EXPECT_NE(verbatim.findText("100%% Tabs"), nullptr);
    ui::TestHost localised(SectionCaller(box,
                                         [](ui::Binding<DemoTab> selection) {
                                             return Section("100%% Tabs", selection, threeTabs());
                                         }),
                           {176, 400});
    localised.flush();
    EXPECT_NE(localised.findText("100% Tabs"), nullptr);
}

// With no items, an untitled section takes no height. A titled one is exactly as tall as its
// header text, with no spacing added below it.
TEST(TrellisSidebarSection, AnEmptySectionShowsItsHeaderOrNothing) {
    auto box = std::make_shared<SelectionBox>(SelectionBox{threeTabs()[0], {}});
    ui::TestHost bare(
        SectionCaller(box, [](ui::Binding<DemoTab> selection) { return Section(selection, {}); }),
        {176, 400});
    bare.flush();
    EXPECT_EQ(bare.frame(bare.findType<Section>()).height(), 0);
    ui::TestHost titled(SectionCaller(box,
                                      [](ui::Binding<DemoTab> selection) {
                                          return Section(std::string("Account"), selection, {});
                                      }),
                        {176, 400});
    titled.flush();
    EXPECT_TRUE(rows(titled).empty());
    EXPECT_EQ(titled.frame(titled.findType<Section>()).height(),
              titled.frame(titled.findText("Account")).height());
}
