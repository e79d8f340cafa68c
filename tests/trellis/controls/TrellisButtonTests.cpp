// The kit's button row: its button at the trailing edge in the compact style, the action per
// click, the inline style it sets, and the fades of a disabled row.
#include "tests/trellis/ComposeTestSupport.h"

#include "platform/views/controls/Button.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisButton.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using composetest::drawnOpacity;
using ui::View;

namespace {

// Puts one row at the top of a 300 by 200 frame with no spacing, so the row starts at y 0; the
// Spacer takes the rest of the height, so the row keeps its own height instead of stretching.
View inColumn(View row) {
    return ui::VStack({.spacing = 0}, {std::move(row), ui::Spacer()}).frame(300, 200, ui::Alignment::top());
}

/// Records the row style its content is shown in.
struct StyleProbe final : ui::Component<StyleProbe> {
    // Shared so the test can still read the value after the host has taken its own copy of the
    // probe.
    std::shared_ptr<TrellisComposeStyle> seen;
    View body(ui::Context& cx) const {
        *seen = cx.environment(Key_trellisComposeStyle);
        return ui::Text::verbatim("Clear");
    }
};

// The button row is hosted at the top of a 300 by 200 column, so its button's trailing edge can be
// checked against the column's width of 300.
TEST(TrellisButtonTest, TheButtonReachesTheTrailingEdgeAndRunsItsActionOncePerClick) {
    int presses = 0;
    ui::TestHost t(
        inColumn(TrellisButton::withTitles("Icon cache", "Clear", std::nullopt, [&] { ++presses; })),
        {300, 200});
    t.flush();
    const ui::Element* button = t.findType<ui::Button>();
    ASSERT_NE(button, nullptr);
    // Unlike the title, which keeps the 8-point leading padding, the button ends exactly at the
    // column's trailing edge of 300.
    EXPECT_EQ(t.frame(button).maxX(), 300);
    // 30 is the row's minimum height, so the compact button fills the whole row height.
    EXPECT_EQ(t.frame(button).height(), 30);
    EXPECT_EQ(t.frame(t.findText("Icon cache")).minX(), 8);                 // the leading padding stays
    EXPECT_GT(t.frame(t.findText("Clear")).minX(), t.frame(button).minX()); // padded inside the button
    // Each click must run the action exactly once, so two clicks must give 2 and not a count that
    // repeats or is lost.
    t.click(button);
    EXPECT_EQ(presses, 1);
    t.click(button);
    EXPECT_EQ(presses, 2);
}

// Covers all seven construction forms, mixing closures, keys and plain titles, and one with a
// destructive role.
TEST(TrellisButtonTest, EveryFormShowsItsTitleAndContentInTheInlineStyle) {
    // Starts as regular, so the final check shows that the hosted row changed the environment to
    // inline_.
    auto seen = std::make_shared<TrellisComposeStyle>(TrellisComposeStyle::regular);
    // Each call makes a fresh StyleProbe that shares the same recorded style.
    const auto probe = [seen] { return View(StyleProbe{.seen = seen}); };
    const auto title = [] { return View(ui::Text::verbatim("Icon cache")); };
    const std::vector<TrellisButton> forms = {
        TrellisButton(title, probe, std::nullopt, [] {}),
        TrellisButton::withTitleKeys("Icon cache", "Clear", std::nullopt, [] {}),
        TrellisButton::withTitles("Icon cache", "Clear", ui::ButtonRole::destructive, [] {}),
        TrellisButton::withTitleKey("Icon cache", probe, std::nullopt, [] {}),
        TrellisButton::withTitle("Icon cache", probe, std::nullopt, [] {}),
        TrellisButton::withContentKey(title, "Clear", std::nullopt, [] {}),
        TrellisButton::withContentTitle(title, "Clear", std::nullopt, [] {}),
    };
    // Each form gets its own host, and the trace index names the form that failed.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(i);
        ui::TestHost t(inColumn(forms[i]), {300, 200});
        EXPECT_NE(t.findText("Icon cache"), nullptr);
        EXPECT_NE(t.findText("Clear"), nullptr);
    }
    // forms[0] takes its content from the probe, so hosting it again rewrites seen with the style
    // that its content sees.
    ui::TestHost t(inColumn(forms[0]), {300, 200});
    EXPECT_EQ(*seen, TrellisComposeStyle::inline_);
}

// disabled(true) is applied to the whole TrellisButton view, so it reaches both the title and the
// button.
TEST(TrellisButtonTest, ADisabledRowFadesTitleAndButtonAndIgnoresClicks) {
    int presses = 0;
    ui::TestHost t(
        inColumn(View(TrellisButton::withTitles("Icon cache", "Clear", std::nullopt, [&] { ++presses; }))
                     .disabled(true)),
        {300, 200});
    EXPECT_EQ(drawnOpacity(t, "Icon cache"), 0.5);
    EXPECT_EQ(drawnOpacity(t, "Clear"), 0.5);
    // Even with the click sent straight to the Button element, the action does not run.
    t.click(t.findType<ui::Button>());
    EXPECT_EQ(presses, 0);
}

} // namespace
