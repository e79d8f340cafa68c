/*
 * Tests buttons through the test host. A probe style turns the configuration it receives, plus its
 * own hover state, into an accessibility identifier that the tests look up. Helpers pull fills and
 * text paints from the display list to check the built-in bordered, prominent and plain looks.
 * Mouse down, drag and up drive press tracking, and the tree is flushed before each check of
 * state.
 */
#include "platform/views/controls/Button.h"

#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Shows the configuration it is given through identifiers the test can find.
struct ProbeStyle final : ButtonStyle {
    // Hover lives in the style's own view state and is set through onHover, while pressed and role
    // come from the configuration; each true flag appends a suffix.
    View makeBody(Context& cx, const ButtonStyleConfiguration& c) const override {
        auto hovering = cx.state<bool>("isHovering", false);
        std::string id = c.isPressed ? "pressed" : "idle";
        if (hovering.get())
            id += "+hover";
        if (c.role == ButtonRole::destructive)
            id += "+destructive";
        // The fixed 60 by 30 frame gives the press tracking a known hit area for the drag points
        // below.
        return c.label.frame(60, 30).accessibilityIdentifier(id).onHover(
            [hovering](bool h) { hovering.set(h); });
    }
};

std::string shownState(const TestHost& t) {
    // Only these five combinations are probed; any other one, such as pressed and destructive
    // together, reads as "none".
    for (const char* id : {"idle", "pressed", "idle+hover", "pressed+hover", "idle+destructive"}) {
        if (t.findIdentifier(id))
            return id;
    }
    return "none";
}

// True for both "pressed" and "pressed+hover".
bool pressedShown(const TestHost& t) {
    return shownState(t).starts_with("pressed");
}

TEST(ButtonTest, PressedWhileDownInsideAndActionOnReleaseInsideOnly) {
    int actions = 0;
    TestHost t(Button::verbatim("Go", [&] { ++actions; }).buttonStyle(ProbeStyle()), {100, 100});
    EXPECT_FALSE(pressedShown(t));

    t.mouseDown({50, 50});
    // Flushing rebuilds the tree so the style's identifier reflects the new press state.
    t.flush();
    EXPECT_TRUE(pressedShown(t));
    // Dragging out clears the pressed look without ending the gesture, and dragging back restores
    // it.
    t.mouseDrag({95, 95}); // outside the 60 by 30 label
    t.flush();
    EXPECT_FALSE(pressedShown(t));
    t.mouseDrag({52, 50}); // back inside
    t.flush();
    EXPECT_TRUE(pressedShown(t));
    t.mouseUp({52, 50});
    t.flush();
    // A release inside runs the action exactly once.
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(pressedShown(t));

    // Released outside: cancelled.
    t.mouseDown({50, 50});
    // With no flush between these steps, only the end state is checked: a release outside does not
    // run the action.
    t.mouseDrag({5, 5});
    t.mouseUp({5, 5});
    t.flush();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(pressedShown(t));
}

TEST(ButtonTest, StyleKeepsItsOwnStateAndSeesTheRole) {
    TestHost t(Button(ButtonRole::destructive, Text::verbatim("Delete"), [] {}).buttonStyle(ProbeStyle()),
               {100, 100});
    // The role reaches the style through the configuration.
    EXPECT_EQ(shownState(t), "idle+destructive");
    TestHost hover(Button::verbatim("Go", [] {}).buttonStyle(ProbeStyle()), {100, 100});
    // The hover suffix comes from the style's own state, flipped by onHover.
    hover.moveMouse({50, 50});
    EXPECT_EQ(shownState(hover), "idle+hover");
}

TEST(ButtonTest, DisabledButtonsDoNothing) {
    int actions = 0;
    TestHost t(Button::verbatim("Go", [&] { ++actions; }).buttonStyle(ProbeStyle()).disabled(true),
               {100, 100});
    // A disabled button neither runs its action nor shows as pressed.
    t.click(Point{50, 50});
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(shownState(t), "idle");
}

// Collects the FillPath commands drawn for one element, in draw order.
std::vector<dl::FillPath> fillsOf(TestHost& t, const Element* e) {
    std::vector<dl::FillPath> fills;
    for (const dl::Command& c : t.commandsOf(e)) {
        if (const auto* f = std::get_if<dl::FillPath>(&c))
            fills.push_back(*f);
    }
    return fills;
}

// Returns the paint of the first DrawText drawn for that text; if none is found, it returns a
// default-constructed RGBA.
Paint textPaint(TestHost& t, const std::string& text) {
    for (const dl::Command& c : t.commandsOf(t.findText(text))) {
        if (const auto* d = std::get_if<dl::DrawText>(&c))
            return d->paint;
    }
    return RGBA{};
}

TEST(ButtonTest, BorderedProminentFillsWithTheTintAndWhitensTheLabel) {
    TestHost t(Button::verbatim("Grant Access", [] {})
                   .buttonStyle(AnyButtonStyle::borderedProminent())
                   .tint(Color::orange())
                   .accessibilityIdentifier("b"),
               {200, 100});
    const Element* b = t.findIdentifier("b");
    // The harness's text is 7 points a character at 13 points: 84 wide, padded 8 on each side.
    EXPECT_EQ(t.frame(b).size, (Size{100, 22}));
    const auto fills = fillsOf(t, b);
    // One fill only: the tinted rounded bezel with corner radius 5 over the full frame.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].paint, Paint(Color::orange().resolve()));
    EXPECT_EQ(fills[0].path, Path::roundedRect(t.frame(b), 5, RoundedCornerStyle::continuous));
    EXPECT_EQ(textPaint(t, "Grant Access"), Paint(RGBA{1, 1, 1, 1}));

    // Pressed: a darkening layer over the fill.
    t.mouseDown({100, 50});
    t.flush();
    const auto pressed = fillsOf(t, t.findIdentifier("b"));
    // A pressed bezel adds a translucent black fill drawn after the tinted one, so it sits at
    // index 1.
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[1].paint, Paint(RGBA{0, 0, 0, 0.15}));
    t.mouseUp({100, 50});
}

TEST(ButtonTest, ProminentDestructiveIsRedAndDefaultActionIsProminent) {
    TestHost red(Button(ButtonRole::destructive, Text::verbatim("Delete"), [] {})
                     .buttonStyle(AnyButtonStyle::borderedProminent())
                     .accessibilityIdentifier("b"),
                 {200, 100});
    // at(0) throws when there is no fill, which fails the test instead of reading past the end.
    EXPECT_EQ(fillsOf(red, red.findIdentifier("b")).at(0).paint, Paint(Color::red().resolve()));

    // There is no buttonStyle here: the default-action shortcut alone makes the default style fill
    // with blue.
    TestHost primary(Button::verbatim("OK", [] {})
                         .keyboardShortcut(KeyboardShortcut::defaultAction())
                         .accessibilityIdentifier("b"),
                     {200, 100});
    const Element* b = primary.findIdentifier("b");
    EXPECT_EQ(fillsOf(primary, b).at(0).paint, Paint(Color::blue().resolve()));
    EXPECT_EQ(buttonKeyboardShortcut(*b), KeyboardShortcut::defaultAction());
}

TEST(ButtonTest, BorderedIsALightBezelSizedByTheControlSize) {
    struct Case {
        ControlSize size;
        CGFloat height;
    };
    for (const Case c :
         {Case{ControlSize::small, 18}, Case{ControlSize::regular, 22}, Case{ControlSize::large, 28}}) {
        TestHost t(Button::verbatim("Back", [] {}).controlSize(c.size).accessibilityIdentifier("b"),
                   {200, 100});
        const Element* b = t.findIdentifier("b");
        EXPECT_EQ(t.frame(b).height(), c.height);
        const auto fills = fillsOf(t, b);
        ASSERT_FALSE(fills.empty());
        // std::get throws unless the face is a flat RGBA; the checks that follow want a light face
        // with equal red and blue.
        const RGBA face = std::get<RGBA>(fills[0].paint);
        EXPECT_GT(face.red, 0.9);
        EXPECT_EQ(face.red, face.blue);
        EXPECT_EQ(textPaint(t, "Back"), Paint(RGBA{0, 0, 0, 0.85}));
    }
}

TEST(ButtonTest, PlainStyleDimsTheLabelWhilePressed) {
    TestHost t(Button::verbatim("Website", [] {}).buttonStyle(AnyButtonStyle::plain()), {200, 100});
    auto layerOpacities = [&] {
        std::vector<double> opacities;
        for (const dl::Command& c : t.displayList().commands) {
            if (const auto* l = std::get_if<dl::PushLayer>(&c))
                opacities.push_back(l->opacity);
        }
        return opacities;
    };
    // At rest, the plain style pushes either no layer or a single layer at full opacity.
    EXPECT_TRUE(layerOpacities().empty() || layerOpacities() == std::vector<double>{1});
    EXPECT_TRUE(fillsOf(t, t.root()).empty()); // no bezel
    t.mouseDown({100, 50});
    t.flush();
    // While pressed, it dims the label through a single layer at 0.6.
    EXPECT_EQ(layerOpacities(), std::vector<double>{0.6});
    t.mouseUp({100, 50});
}

TEST(ButtonTest, TitleWithSymbolShowsALabel) {
    TestHost t(Button("Restart Finder", "arrow.clockwise.circle", [] {}), {300, 100});
    const Element* icon = t.findSymbol("arrow.clockwise.circle");
    const Element* title = t.findText("Restart Finder");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(title, nullptr);
    // The symbol ends before the title begins, so it sits on the leading side.
    EXPECT_LT(t.frame(icon).maxX(), t.frame(title).minX());
}

} // namespace
