/*
 * Checks toggles hosted by Owner, which keeps the on flag in view state, writes it through the
 * observed pointer on every body, and renders a Toggle tagged "toggle" in a chosen style with or
 * without its label. Tests find the toggle by that identifier and click it, let animations run
 * with advance, and read its frame, the knob's frame and the first fill paint from the recorded
 * draw commands. The cases cover the switch's colours, knob positions, animation and sizes,
 * labels, the checkbox style and disabled toggles.
 */
#include "platform/views/controls/Toggle.h"

#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/Text.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Owns the switched value, as a settings screen would, and reports it after each body.
struct Owner final : Component<Owner> {
    // Must point at a bool before the host is built, since body writes through it with no null
    // check.
    bool* observed = nullptr;
    AnyToggleStyle style = AnyToggleStyle::switchStyle();
    bool hideLabel = false;
    View body(Context& cx) const {
        auto on = cx.state<bool>("on", false);
        *observed = on.get();
        View toggle =
            View(Toggle::verbatim("Launch at Login", on.binding()).accessibilityIdentifier("toggle"))
                .toggleStyle(style);
        return hideLabel ? toggle.labelsHidden() : toggle;
    }
};

// Paint of the first FillPath the toggle records, or nullopt if it records none; the tests compare
// it with the track's off and on colours.
std::optional<Paint> firstFill(TestHost& t) {
    for (const dl::Command& c : t.commandsOf(t.findIdentifier("toggle"))) {
        if (const auto* f = std::get_if<dl::FillPath>(&c))
            return f->paint;
    }
    return std::nullopt;
}

TEST(ToggleTest, SwitchFlipsItsBindingAndFillsWithTheTintWhenOn) {
    bool on = false;
    // A 38 by 22 track, filled with a faint black while off and with the tint once on.
    TestHost t(View(Owner{.observed = &on, .hideLabel = true}).tint(Color::green()), {200, 100});
    const Element* toggle = t.findIdentifier("toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(t.frame(toggle).size, (Size{38, 22}));
    EXPECT_EQ(firstFill(t), Paint(RGBA{0, 0, 0, 0.09}));

    t.click(toggle);
    EXPECT_TRUE(on);
    t.advance(0.5); // past the flip animation
    EXPECT_EQ(firstFill(t), Paint(Color::green().resolve()));
    t.click(t.findIdentifier("toggle"));
    EXPECT_FALSE(on);
}

TEST(ToggleTest, SwitchKnobRestsAtTheEndOfItsState) {
    bool on = false;
    TestHost t(Owner{.observed = &on, .hideLabel = true}, {200, 100});
    auto knob = [&] {
        return t.find([](const Element& e) { return e.node().debugName() == "Circle.fill"; });
    };
    const Rect track = t.frame(t.findIdentifier("toggle"));
    ASSERT_NE(knob(), nullptr);
    // The 20-point knob sits 1 point inside the track: at minX + 1 when off and at maxX − 21 when
    // on, which for a 38-point track is 16 points further right.
    EXPECT_EQ(t.frame(knob()), Rect(track.minX() + 1, track.minY() + 1, 20, 20));
    t.click(t.findIdentifier("toggle"));
    EXPECT_EQ(t.frame(knob()), Rect(track.maxX() - 21, track.minY() + 1, 20, 20));
}

TEST(ToggleTest, SwitchAnimatesTheKnobAndTheTrackColour) {
    bool on = false;
    TestHost t(Owner{.observed = &on, .hideLabel = true}, {200, 100});
    const Element* knob = t.find([](const Element& e) { return e.node().debugName() == "Circle.fill"; });
    ASSERT_NE(knob, nullptr);
    const double start = knob->presentedFrame().minX();
    t.click(t.findIdentifier("toggle"));
    // About 0.07 seconds in, the knob lies between its two ends 16 points apart, and some layer is
    // drawn with an opacity strictly between 0 and 1.
    t.advance(0.07); // about half way through
    const double midway = knob->presentedFrame().minX();
    EXPECT_GT(midway, start + 2);
    EXPECT_LT(midway, start + 16);
    // The track cross-fades: both colours are drawn, each in a layer.
    bool fading = false;
    for (const dl::Command& c : t.commandsOf(t.findIdentifier("toggle"))) {
        if (const auto* layer = std::get_if<dl::PushLayer>(&c))
            fading |= layer->opacity > 0 && layer->opacity < 1;
    }
    EXPECT_TRUE(fading);
    t.advance(0.5);
    EXPECT_EQ(knob->presentedFrame().minX(), start + 16);
    // With no tint set, the on track resolves to blue.
    EXPECT_EQ(firstFill(t), Paint(Color::blue().resolve()));
}

TEST(ToggleTest, LabelsHiddenKeepsTheLabelOut) {
    bool on = false;
    TestHost hidden(Owner{.observed = &on, .hideLabel = true}, {300, 100});
    EXPECT_EQ(hidden.findText("Launch at Login"), nullptr);
    TestHost shown(Owner{.observed = &on}, {300, 100});
    EXPECT_NE(shown.findText("Launch at Login"), nullptr);
    // Clicking a switch's label does not flip it.
    shown.click(shown.findText("Launch at Login"));
    EXPECT_FALSE(on);
}

TEST(ToggleTest, SwitchSizesFollowTheControlSize) {
    bool on = false;
    // Each control size gives its own track size; the default gives the 38 by 22 checked above.
    for (const auto& [size, expected] : std::vector<std::pair<ControlSize, Size>>{
             {ControlSize::mini, {26, 15}}, {ControlSize::small, {32, 18}}, {ControlSize::large, {46, 26}}}) {
        TestHost t(View(Owner{.observed = &on, .hideLabel = true}).controlSize(size), {200, 100});
        EXPECT_EQ(t.frame(t.findIdentifier("toggle")).size, expected);
    }
}

// The automatic style draws a checkbox, whose label does flip it, and a checkmark symbol appears
// once it is on.
TEST(ToggleTest, CheckboxIsTheDefaultAndItsLabelToggles) {
    bool on = false;
    TestHost t(Owner{.observed = &on, .style = AnyToggleStyle::automatic()}, {300, 100});
    const Element* label = t.findText("Launch at Login");
    ASSERT_NE(label, nullptr);
    t.click(label);
    EXPECT_TRUE(on);
    EXPECT_NE(t.findSymbol("checkmark"), nullptr);
}

TEST(ToggleTest, DisabledTogglesDoNotFlip) {
    bool on = false;
    TestHost t(View(Owner{.observed = &on, .hideLabel = true}).disabled(true), {200, 100});
    t.click(t.findIdentifier("toggle"));
    EXPECT_FALSE(on);
}

} // namespace
