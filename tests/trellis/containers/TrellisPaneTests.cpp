// The kit's pane: its header bar and divider, the three layouts of its page, the click-outside
// flag it gives the page, and its header buttons' hover style.
#include "tests/trellis/ContainerTestSupport.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Form.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisPane.h"
#include "trellis/containers/TrellisSection.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ui::Rect;
using ui::View;

namespace {

// All pane tests use this window size, so expected widths come from 400 (for example 400 - 24 =
// 376).
constexpr ui::Size window{400, 300};
// Page content starts at y = 51.
constexpr ui::CGFloat pageTop = 50 + 1; // header bar, divider

/// Makes the process report `version` while it lives.
class SystemVersion {
  public:
    // The override has to exist before the TestHost is built, because the version is read while
    // the pane is laid out.
    explicit SystemVersion(foundation::OperatingSystemVersion version) {
        foundation::ProcessInfo::setOperatingSystemVersionForTesting(version);
    }
    // Clearing the override with nullopt gives later tests the real version back.
    ~SystemVersion() { foundation::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt); }
};

View twoRows() {
    return ui::Group({containertest::row("a"), containertest::row("b")});
}

View twoSections() {
    return ui::Group({ui::Section(containertest::row("a"), ui::Text::verbatim("One")),
                      ui::Section(containertest::row("b"), ui::Text::verbatim("Two"))});
}

TEST(TrellisPane, LaysOutItsPageAsTheLayoutSays) {
    // a is the expected frame of row "a", bTop is where row "b" starts, and scrolls says whether a
    // ScrollView exists.
    struct Case {
        std::string name;
        TrellisPaneLayout layout;
        std::function<View()> page;
        Rect a;
        ui::CGFloat bTop;
        bool scrolls;
    };
    // For stacked(15), a is at (12, 51 + 12 = 63) with width 376, and b starts at 63 + 30 + 15 =
    // 108.
    const std::vector<Case> cases{
        {"stacked, 15 apart",
         TrellisPaneLayout::stacked(15),
         twoRows,
         {12, pageTop + 12, 376, 30},
         pageTop + 12 + 30 + 15,
         true},
        {"stacked, 5 apart",
         TrellisPaneLayout::stacked(5),
         twoRows,
         {12, pageTop + 12, 376, 30},
         pageTop + 12 + 30 + 5,
         true},
        {"none: as built",
         TrellisPaneLayout::none(),
         [] {
             // With the none layout, the page is placed as built: a at the page origin, full
             // width, and the zero-spacing stack puts b directly under it.
             return ui::VStack({.spacing = 0}, {containertest::row("a"), containertest::block("b", {}, {})});
         },
         {0, pageTop, 400, 30},
         pageTop + 30,
         false},
        // Form sections: 12 in, the box 4 below the section's header line (15.6 + 2) and 4 in.
        {"form",
         TrellisPaneLayout::form(),
         twoSections,
         {17, pageTop + 12 + 17.6 + 4 + 5, 366, 30},
         pageTop + 12 + (17.6 + 4 + 40 + 4) + 15 + 17.6 + 4 + 5,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pane is wrapped in View so the layout modifier can be applied.
        ui::TestHost t(View(TrellisPane::withTitle("Title", c.page)).modifier(trellisPaneLayout(c.layout)),
                       window);
        EXPECT_EQ(t.frame(t.findIdentifier("a")), c.a);
        EXPECT_EQ(t.frame(t.findIdentifier("b")).minY(), c.bTop);
        // The scroll view is found by its node's debug name.
        EXPECT_EQ(t.find([](const ui::Element& e) { return e.node().debugName() == "ScrollView"; }) !=
                      nullptr,
                  c.scrolls);
    }
}

TEST(TrellisPane, ShowsNoFormBeforeMacOS15) {
    // With version 14 in force, the form layout still shows the title, but neither the rows nor
    // the section headers.
    const SystemVersion sonoma({14, 0, 0});
    ui::TestHost t(View(TrellisPane::withTitle("Title", twoSections))
                       .modifier(trellisPaneLayout(TrellisPaneLayout::form())),
                   window);
    EXPECT_NE(t.findText("Title"), nullptr);
    EXPECT_EQ(t.findIdentifier("a"), nullptr);
    EXPECT_EQ(t.findText("One"), nullptr);
}

/// Two screens of their own view types, each taller than the pane.
template <int Tag> struct TallScreen final : ui::Component<TallScreen<Tag>> {
    View body(ui::Context&) const {
        std::vector<View> rows;
        for (int i = 0; i < 20; ++i)
            rows.push_back(containertest::row(std::to_string(Tag) + "-" + std::to_string(i)));
        return ui::Group(std::move(rows));
    }
    // Every instance compares equal, so redrawing the same screen type is seen as the same screen.
    bool operator==(const TallScreen&) const = default;
};

// The title is a parameter so a redraw can change it while keeping the screen type.
template <int Tag> View paneShowing(std::string title = "Title") {
    return View(TrellisPane::withTitle(title, [] { return View(TallScreen<Tag>()); }))
        .modifier(trellisPaneLayout(TrellisPaneLayout::stacked(15)));
}

ui::CGFloat scrollOffset(ui::TestHost& t) {
    ui::Element* scrollView =
        t.find([](const ui::Element& e) { return e.node().debugName() == "ScrollView"; });
    // The function returns -1 when no scroll view is found, so the checks that expect 120 or 0
    // fail.
    return scrollView ? ui::scrollStateOf(*scrollView)->offset.y : -1;
}

TEST(TrellisPane, EachScreenKeepsItsOwnScrollPosition) {
    ui::TestHost t(paneShowing<1>(), window);
    t.scroll({200, 200}, 0, -120);
    t.flush();
    ASSERT_EQ(scrollOffset(t), 120);
    // The same screen drawn again stays where it was scrolled to ...
    t.setRoot(paneShowing<1>("Renamed"));
    t.flush();
    EXPECT_EQ(scrollOffset(t), 120);
    // ... and another screen opens at its top, with its first row in view.
    t.setRoot(paneShowing<2>());
    t.flush();
    EXPECT_EQ(scrollOffset(t), 0);
    // The new screen's first row sits at 51 + 12 = 63.
    EXPECT_EQ(t.frame(t.findIdentifier("2-0")).minY(), pageTop + 12);
}

TEST(TrellisPane, HasAHeaderBarAsHighAsTheTitleBarWithItsPaddingsAboveADivider) {
    struct Case {
        std::string name;
        TrellisPane pane;
        // nullopt means the title-bar height modifier is not applied; the divider then starts at
        // 50.
        std::optional<ui::CGFloat> titleBarHeight;
        ui::CGFloat dividerTop;
        std::optional<Rect> header;
    };
    const auto fullWidthHeader = [] {
        return ui::HStack({ui::Text::verbatim("General"), ui::Spacer()}).accessibilityIdentifier("header");
    };
    // The header is inset 10 and vertically centred: (50 - 15.6) / 2 = 17.2, with width 400 - 25 =
    // 375; a 40-point bar gives (40 - 15.6) / 2 = 12.2.
    const std::vector<Case> cases{
        {"default title bar", TrellisPane(twoRows, fullWidthHeader), std::nullopt, 50,
         Rect(10, (50 - 15.6) / 2, 400 - 25, 15.6)},
        {"a lower title bar", TrellisPane(twoRows, fullWidthHeader), 40, 40,
         Rect(10, (40 - 15.6) / 2, 375, 15.6)},
        {"content only", TrellisPane::withContentOnly(twoRows), std::nullopt, 50, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View pane = c.pane;
        if (c.titleBarHeight)
            pane = pane.modifier(trellisTitleBarHeight(*c.titleBarHeight));
        ui::TestHost t(pane, window);
        const std::vector<Rect> dividers = containertest::dividerFrames(t);
        // Each case has exactly one divider, including the content-only pane with no header.
        ASSERT_EQ(dividers.size(), 1u);
        EXPECT_EQ(dividers[0], Rect(0, c.dividerTop, 400, 1));
        if (c.header) {
            EXPECT_EQ(t.frame(t.findIdentifier("header")), *c.header);
        }
        // Row a starts 12 below the divider's bottom, for example 50 + 1 + 12 = 63.
        EXPECT_EQ(t.frame(t.findIdentifier("a")).minY(), c.dividerTop + 1 + 12);
    }
}

/// Shows what the pane tells its page.
class PaneProbe final : public ui::Component<PaneProbe> {
  public:
    // The counter is static and is reset at the start of the test that reads it.
    static inline int presses = 0;
    ui::View body(ui::Context& cx) const {
        const bool clickedOutside = cx.environment(Key_trellisClickedOutside);
        const std::optional<ui::CGFloat> fixedHeightUntil = cx.environment(Key_trellisListFixedHeightUntil);
        return ui::Group({
            ui::Text::verbatim(clickedOutside ? "outside: on" : "outside: off"),
            ui::Text::verbatim(fixedHeightUntil == ui::infinity ? "fixed until infinity"
                                                                : "fixed until other"),
            ui::Button(ui::Text::verbatim("Press"), [] { ++presses; }).accessibilityIdentifier("press"),
        });
    }
};

TEST(TrellisPane, AClickOnTheEmptyPageFlipsTheClickedOutsideFlagAndOneOnAControlDoesNot) {
    PaneProbe::presses = 0;
    ui::TestHost t(TrellisPane::withTitle("Title", [] { return View(PaneProbe()); }), window);
    EXPECT_NE(t.findText("fixed until infinity"), nullptr);
    // (200, 280) lies below the probe's texts and button, on empty page.
    const ui::Point empty{200, 280};
    // Each step runs, then flushes, and expects the text shown. A click on the empty page toggles
    // the flag; a click on the button leaves the flag as it was.
    const std::vector<std::pair<std::function<void()>, std::string>> steps{
        {[&] { t.click(empty); }, "outside: on"},
        {[&] { t.click(empty); }, "outside: off"},
        {[&] { t.click(t.findIdentifier("press")); }, "outside: off"},
        {[&] { t.click(empty); }, "outside: on"},
    };
    for (const auto& [act, expected] : steps) {
        act();
        t.flush();
        EXPECT_NE(t.findText(expected), nullptr) << expected;
    }
    // Only the one button click was counted.
    EXPECT_EQ(PaneProbe::presses, 1);
}

TEST(TabHeaderButtonStyle, TheLabelTurnsFromSecondaryToPrimaryWhileHovered) {
    // The label's colour is the paint of its first DrawText; a transparent RGBA is returned if it
    // has none.
    const auto labelPaint = [](ui::TestHost& t) {
        for (const auto& command : t.commandsOf(t.findText("Edit")))
            if (const auto* text = std::get_if<ui::dl::DrawText>(&command))
                return text->paint;
        return ui::Paint(ui::RGBA{});
    };
    const ui::StyleEnvironment labels;
    // Secondary and primary are resolved in a default StyleEnvironment, to compare with the drawn
    // paints.
    const ui::Paint secondary = ui::resolveColor(ui::AnyShapeStyle::secondary(), labels);
    const ui::Paint primary = ui::resolveColor(ui::AnyShapeStyle::primary(), labels);

    ui::TestHost t(TrellisPane(twoRows, [] { return View(ui::Button(ui::Text::verbatim("Edit"), [] {})); }),
                   window);
    EXPECT_EQ(labelPaint(t), secondary);
    t.hover(t.findText("Edit"));
    // 0.2 seconds lets the hover change settle before the paint is read.
    t.advance(0.2);
    EXPECT_EQ(labelPaint(t), primary);
    // Moving the mouse into the page ends the hover, and the label turns back to secondary.
    t.moveMouse({200, 200});
    t.advance(0.2);
    EXPECT_EQ(labelPaint(t), secondary);
}

} // namespace
