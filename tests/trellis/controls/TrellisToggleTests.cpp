// The kit's switch row: the binding it flips, the switch's size per control size, and what a
// disabled row fades.
#include "tests/trellis/ComposeTestSupport.h"

#include "platform/views/controls/Toggle.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisToggle.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using composetest::drawnOpacity;
using ui::View;

namespace {

// Holds the switch state, which starts off, and copies its current value into *observed on every
// body run, so the test sees each flip right after the click.
struct Settings final : ui::Component<Settings> {
    bool* observed = nullptr;
    View body(ui::Context& cx) const {
        auto on = cx.state<bool>("on", false);
        *observed = on.get();
        return ui::VStack({.spacing = 0},
                          {TrellisToggle::withTitle("Launch at login", on.binding()), ui::Spacer()})
            .frame(300, 200, ui::Alignment::top());
    }
};

// The first Toggle element in the tree, or null if there is none.
const ui::Element* switchOf(const ui::TestHost& t) {
    return t.findType<ui::Toggle>();
}

TEST(TrellisToggleTest, FlippingTheSwitchWritesTheBindingAndTheTitleIsTheOnlyText) {
    bool on = false;
    ui::TestHost t(Settings{.observed = &on}, {300, 200});
    ASSERT_NE(switchOf(t), nullptr);
    // The switch's right edge is 8 points in from the right side of the 300-point row.
    EXPECT_EQ(t.frame(switchOf(t)).maxX(), 292);
    t.click(switchOf(t));
    EXPECT_TRUE(on);
    // Letting time pass between the two clicks keeps the second one from landing while the first
    // is still being processed.
    t.advance(0.5);
    t.click(switchOf(t));
    EXPECT_FALSE(on);
    // Exactly one element carries text, so the title is not drawn a second time.
    const auto texts = t.findAll([](const ui::Element& e) { return e.node().text().has_value(); });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->node().text(), "Launch at login");
}

TEST(TrellisToggleTest, TheSwitchIsSmallUnlessTheRowAsksForAnotherSize) {
    struct SizeCase {
        TrellisComposeControlSize setting;
        int system;
        ui::ControlSize expected;
    };
    // Automatic on system 15 gives a small switch, each explicit size passes through unchanged,
    // and extraLarge on system 13 comes back small.
    const std::vector<SizeCase> cases = {
        {TrellisComposeControlSize::automatic, 15, ui::ControlSize::small},
        {TrellisComposeControlSize::mini, 15, ui::ControlSize::mini},
        {TrellisComposeControlSize::small, 15, ui::ControlSize::small},
        {TrellisComposeControlSize::regular, 15, ui::ControlSize::regular},
        {TrellisComposeControlSize::large, 15, ui::ControlSize::large},
        {TrellisComposeControlSize::extraLarge, 15, ui::ControlSize::extraLarge},
        {TrellisComposeControlSize::extraLarge, 13, ui::ControlSize::small},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(foundation::rawValue(c.setting)) + " on " + std::to_string(c.system));
        // Makes the code see the given system version for this iteration's scope.
        const composetest::RunningAs system(c.system);
        ui::TestHost t(View(TrellisToggle::withTitleKey("Launch at login", ui::Binding<bool>::constant(true)))
                           .modifier(trellisComposeControlSize(c.setting)),
                       {300, 100});
        ASSERT_NE(switchOf(t), nullptr);
        EXPECT_EQ(t.frame(switchOf(t)).size, ui::switchSize(c.expected));
    }
}

// Disabling the whole component draws the title at half opacity, and a click leaves the value off.
TEST(TrellisToggleTest, ADisabledRowFadesItsTitleAndTheSwitchKeepsItsValue) {
    bool on = false;
    ui::TestHost t(View(Settings{.observed = &on}).disabled(true), {300, 200});
    EXPECT_EQ(drawnOpacity(t, "Launch at login"), 0.5);
    t.click(switchOf(t));
    EXPECT_FALSE(on);
}

} // namespace
