// The kit's row layout: its size and paddings, the edges a control takes the padding from, the
// label's fade and the control size it hands its content.
#include "tests/trellis/ComposeTestSupport.h"

#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisCompose.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using composetest::drawnOpacity;
using ui::Rect;
using ui::View;

namespace {

/// A 40 by 20 block that tests find by its identifier.
View block(const std::string& identifier = "control", ui::CGFloat height = 20) {
    // The default identifier "control" is the one that every row case looks up for the control
    // frame.
    return View(ui::Color::gray()).frame(40, height).accessibilityIdentifier(identifier);
}

/// One row at the top of a 300-point column.
View inColumn(View row) {
    // Zero spacing and a trailing Spacer put the row at y 0 at its natural height, so the expected
    // frames are in column coordinates.
    return ui::VStack({.spacing = 0}, {std::move(row), ui::Spacer()}).frame(300, 200, ui::Alignment::top());
}

// Each case gives the expected frames of the row and of the control; a labelMinX of none means
// that no "Title" text may exist.
struct RowCase {
    const char* name;
    std::function<View()> row;
    Rect rowFrame;
    Rect controlFrame;
    std::optional<ui::CGFloat> labelMinX; // none: no label
};

// Baseline arithmetic: the row is 300 wide and at least 30 high, and the 40 by 20 block sits at x
// = 300 − 8 − 40 = 252 and y = (30 − 20) / 2 = 5, with the label at the 8-point leading padding.
TEST(TrellisComposeTest, RowsFillTheWidthStandAtLeastTheMinimumHeightAndPadTheirSides) {
    const std::vector<RowCase> cases = {
        {"a title and a control",
         [] { return View(TrellisCompose::withTitle("Title", [] { return block(); })); },
         {0, 0, 300, 30},
         {252, 5, 40, 20},
         8},
        {"no label: the control at the trailing edge",
         [] {
             return View(TrellisCompose(
                 ui::VerticalAlignment::center, std::nullopt, [] { return block(); },
                 [] { return ui::View(); }));
         },
         {0, 0, 300, 30},
         {252, 5, 40, 20},
         std::nullopt},
        {"the control takes the trailing padding",
         [] {
             return View(TrellisCompose::withTitle("Title", [] {
                 // With the trailing edge ignored, the control drops the 8-point padding and ends
                 // at 300, so it starts at 300 − 40 = 260.
                 return block().modifier(trellisComposeIgnoreSafeAreaEdges(ui::EdgeSet::trailing()));
             }));
         },
         {0, 0, 300, 30},
         {260, 5, 40, 20},
         8},
        {"the control takes both paddings",
         [] {
             return View(TrellisCompose::withTitle("Title", [] {
                 // Ignoring both edges also drops the label's leading padding, so the label starts
                 // at 0 while the control still ends at 300.
                 return block().modifier(trellisComposeIgnoreSafeAreaEdges(ui::EdgeSet::horizontal()));
             }));
         },
         {0, 0, 300, 30},
         {260, 5, 40, 20},
         0},
        {"the first edge set reported wins",
         [] {
             // The HStack is 50 wide and ends at 300, so the block starts at 250; the leading edge
             // set reported by the second child is not used, so the label stays at 8.
             return View(TrellisCompose::withTitle("Title", [] {
                 return ui::HStack(
                     {.spacing = 0},
                     {block().modifier(trellisComposeIgnoreSafeAreaEdges(ui::EdgeSet::trailing())),
                      View(ui::Color::gray())
                          .frame(10, 20)
                          .modifier(trellisComposeIgnoreSafeAreaEdges(ui::EdgeSet::leading()))});
             }));
         },
         {0, 0, 300, 30},
         {250, 5, 40, 20},
         8},
        {"a taller control makes the row taller",
         [] { return View(TrellisCompose::withTitle("Title", [] { return block("control", 50); })); },
         {0, 0, 300, 50},
         {252, 0, 40, 50},
         8},
        {"a larger minimum height",
         [] {
             // The control is centred in a taller row, giving y = (44 − 20) / 2 = 12.
             return View(TrellisCompose::withTitle("Title", [] { return block(); }))
                 .modifier(trellisMinHeight(44));
         },
         {0, 0, 300, 44},
         {252, 12, 40, 20},
         8},
        {"the horizontal padding follows the environment",
         [] {
             // A padding of 20 moves the control to 300 − 20 − 40 = 240 and the label to 20.
             return View(TrellisCompose::withTitle("Title", [] { return block(); }))
                 .modifier(trellisHorizontalPadding(20));
         },
         {0, 0, 300, 30},
         {240, 5, 40, 20},
         20},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The identifier is put on the compose view itself, so the row frame that is checked is
        // the row's own frame and not the column's.
        ui::TestHost t(inColumn(View(c.row()).accessibilityIdentifier("row")), {300, 200});
        t.flush(); // the edges reported after the first layout apply in the next update
        EXPECT_EQ(t.frame(t.findIdentifier("row")), c.rowFrame);
        EXPECT_EQ(t.frame(t.findIdentifier("control")), c.controlFrame);
        const ui::Element* title = t.findText("Title");
        if (c.labelMinX) {
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(t.frame(title).minX(), *c.labelMinX);
            EXPECT_EQ(t.frame(title).midY(), c.rowFrame.midY()); // centred in the row
        } else {
            EXPECT_EQ(title, nullptr);
        }
    }
}

// Only the label fades, unlike the TrellisButton row, where the button also fades to 0.5.
TEST(TrellisComposeTest, ADisabledRowFadesItsLabelButNotItsControl) {
    const auto row = [](bool enabled) {
        return inColumn(View(TrellisCompose::withTitle("Title", [] {
                            return ui::Text::verbatim("Control");
                        })).disabled(!enabled));
    };
    ui::TestHost enabled(row(true), {300, 200});
    EXPECT_EQ(drawnOpacity(enabled, "Title"), 1.0);
    EXPECT_EQ(drawnOpacity(enabled, "Control"), 1.0);
    ui::TestHost disabled(row(false), {300, 200});
    EXPECT_EQ(drawnOpacity(disabled, "Title"), 0.5);
    EXPECT_EQ(drawnOpacity(disabled, "Control"), 1.0);
}

// On 15, every explicit setting maps to the control size of the same name and automatic gives
// regular; on 13, extraLarge gives regular instead.
TEST(TrellisComposeTest, TheContentGetsTheControlSizeTheEnvironmentMapsTo) {
    struct SizeCase {
        TrellisComposeControlSize setting;
        int system;
        ui::ControlSize expected;
    };
    const std::vector<SizeCase> cases = {
        {TrellisComposeControlSize::automatic, 15, ui::ControlSize::regular},
        {TrellisComposeControlSize::mini, 15, ui::ControlSize::mini},
        {TrellisComposeControlSize::small, 15, ui::ControlSize::small},
        {TrellisComposeControlSize::regular, 15, ui::ControlSize::regular},
        {TrellisComposeControlSize::large, 15, ui::ControlSize::large},
        {TrellisComposeControlSize::extraLarge, 15, ui::ControlSize::extraLarge},
        {TrellisComposeControlSize::extraLarge, 13, ui::ControlSize::regular},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(foundation::rawValue(c.setting)) + " on " + std::to_string(c.system));
        // The object lives for the whole iteration, so the host below is built and laid out while
        // it is in effect.
        const composetest::RunningAs system(c.system);
        // Starts empty, so if the probe is never built, the comparison with the expected size
        // fails instead of passing on a default.
        auto seen = std::make_shared<std::optional<ui::ControlSize>>();
        ui::TestHost t(
            inColumn(View(TrellisCompose::withTitle(
                              "Title", [seen] { return View(composetest::ControlSizeProbe{.seen = seen}); }))
                         .modifier(trellisComposeControlSize(c.setting))),
            {300, 200});
        EXPECT_EQ(*seen, c.expected);
    }
}

// The label closure runs only when the row's body is built, and never when the TrellisCompose
// value is constructed.
TEST(TrellisComposeTest, TheLabelClosureIsCalledWhenTheBodyIsBuilt) {
    int calls = 0;
    const TrellisCompose row(
        ui::VerticalAlignment::center, 4, [] { return block(); },
        [&calls] {
            ++calls;
            return View(ui::Text::verbatim("Title"));
        });
    EXPECT_EQ(calls, 0);
    ui::TestHost t(inColumn(row), {300, 200});
    // This is at least one call and not exactly one, because the body may be built more than once
    // during hosting.
    EXPECT_GE(calls, 1);
    EXPECT_NE(t.findText("Title"), nullptr);
}

} // namespace
