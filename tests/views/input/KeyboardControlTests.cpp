// Full keyboard navigation: Tab and Shift-Tab walk the window's controls in view order, Space
// presses the focused button or flips the focused switch, the focused control wears a focus
// ring in the accent colour, and keys nobody focused takes reach the buttons' shortcuts.
#include "platform/views/input/KeyboardControl.h"

#include "platform/backend/render/CairoRenderer.h"
#include "platform/views/core/ControlActiveState.h"

#include "platform/views/controls/Button.h"
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/controls/TextField.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/FocusState.h"
#include "platform/views/input/TextInput.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Alert.h"
#include "tests/views/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace ui;

namespace {

const ModifierFlags shift = ModifierFlags::shift();

// A row of the controls a settings screen has: a button, a switch, a text field, a disabled
// button and a hidden one, with counters for what the keys did.
struct Controls {
    int pressed = 0;
    bool isOn = false;
    std::string name;
    int disabledPressed = 0;

    View view() {
        return VStack({
            Button::verbatim("Refresh", [this] { ++pressed; }).accessibilityIdentifier("button"),
            Toggle::verbatim("Launch at Login",
                             Binding<bool>([this] { return isOn; }, [this](bool v) { isOn = v; }))
                .toggleStyle(AnyToggleStyle::switchStyle())
                .labelsHidden()
                .accessibilityIdentifier("switch"),
            TextField::verbatim("Name", Binding<std::string>([this] { return name; },
                                                             [this](std::string v) { name = std::move(v); }))
                .frame(120, 22)
                .accessibilityIdentifier("field"),
            Button::verbatim("Off", [this] { ++disabledPressed; }).disabled(true),
            Button::verbatim("Hidden", [this] { ++disabledPressed; }).hidden(),
        });
    }
};

Element* inputOf(TestHost& t) {
    return t.find([](const Element& e) { return textInputSnapshot(e).has_value(); });
}

bool tab(TestHost& t, ModifierFlags modifiers = {}) {
    return t.key(keycode::tab, "\t", modifiers);
}

/// The accessibility-identified view the focused element belongs to ("" for none).
std::string focusedIdentifier(TestHost& t) {
    for (const char* id : {"button", "switch", "field", "cancel", "ok"}) {
        const Element* marked = t.findIdentifier(id);
        for (const Element* e = t.host().focusedElement(); marked && e; e = e->parent())
            if (e == marked)
                return id;
    }
    return t.host().focusedElement() ? "other" : "";
}

/// The focus rings in the last drawing: accent-coloured strokes of the ring's width.
std::vector<Rect> focusRings(TestHost& t) {
    std::vector<Rect> rings;
    const RGBA accent = Color::accentColor().resolve();
    for (const dl::Command& command : t.displayList().commands)
        if (const auto* stroke = std::get_if<dl::StrokePath>(&command))
            if (const auto* colour = std::get_if<RGBA>(&stroke->paint);
                colour && stroke->style.lineWidth == focusRingWidth &&
                colour->withAlpha(1) == accent.withAlpha(1))
                rings.push_back(stroke->path.boundingRect());
    return rings;
}

TEST(KeyboardNavigation, TabWalksTheEnabledControlsInViewOrderAndWraps) {
    Controls controls;
    TestHost t(controls.view(), {300, 200});
    // A click presses a button or flips a switch without focusing it.
    t.click(t.findIdentifier("button"));
    t.click(t.findIdentifier("switch"));
    EXPECT_EQ(controls.pressed, 1);
    EXPECT_EQ(focusedIdentifier(t), "");
    std::vector<std::string> forward;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(tab(t));
        forward.push_back(focusedIdentifier(t));
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"button", "switch", "field", "button"}))
        << "the disabled and the hidden buttons are passed over";
    std::vector<std::string> backward;
    for (int i = 0; i < 3; ++i) {
        tab(t, shift);
        backward.push_back(focusedIdentifier(t));
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"field", "switch", "button"}));
}

TEST(KeyboardNavigation, SpacePressesTheFocusedButtonAndFlipsTheFocusedSwitch) {
    Controls controls;
    TestHost t(controls.view(), {300, 200});
    EXPECT_FALSE(t.key(keycode::space, " ")) << "no focus, nothing pressed";
    tab(t);
    EXPECT_TRUE(t.key(keycode::space, " "));
    EXPECT_EQ(controls.pressed, 1);
    tab(t);
    t.key(keycode::space, " ");
    EXPECT_TRUE(controls.isOn);
    t.key(keycode::space, " ");
    EXPECT_FALSE(controls.isOn);
    EXPECT_EQ(controls.pressed, 1);
    tab(t);
    t.key(keycode::space, " ");
    EXPECT_EQ(controls.name, " ") << "in a text field Space types";
    EXPECT_FALSE(controls.isOn);
}

TEST(KeyboardNavigation, TheFocusedControlWearsARingInTheAccentColour) {
    Controls controls;
    TestHost t(controls.view(), {300, 200});
    EXPECT_TRUE(focusRings(t).empty());
    tab(t);
    tab(t);
    const auto rings = focusRings(t);
    ASSERT_EQ(rings.size(), 1u);
    const Rect track = t.frame(t.findIdentifier("switch"));
    // The ring is stroked around the switch, its whole width outside it.
    EXPECT_NEAR(rings[0].minX(), track.minX() - focusRingWidth / 2, 0.01);
    EXPECT_NEAR(rings[0].maxY(), track.maxY() + focusRingWidth / 2, 0.01);
    tab(t, shift);
    const auto moved = focusRings(t);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].contains(t.frame(t.findIdentifier("button")).origin)) << "the ring follows focus";
    tab(t, shift); // the text field: the ring goes round its bezel
    const auto field = focusRings(t);
    ASSERT_EQ(field.size(), 1u);
    const Element* bezel = t.find([](const Element& e) { return e.node().debugName() == "focusRing"; });
    ASSERT_NE(bezel, nullptr);
    const Rect expected = t.frame(bezel).insetBy(-focusRingWidth / 2, -focusRingWidth / 2);
    EXPECT_NEAR(field[0].minX(), expected.minX(), 0.01);
    EXPECT_NEAR(field[0].minY(), expected.minY(), 0.01);
    EXPECT_NEAR(field[0].maxX(), expected.maxX(), 0.01);
    EXPECT_NEAR(field[0].maxY(), expected.maxY(), 0.01);
    EXPECT_GT(t.frame(bezel).height(), t.frame(inputOf(t)).height()) << "round the bezel, not the text";
}

TEST(KeyboardNavigation, TheRingIsDrawnAboveTheClipOfItsContainerAndOnlyInTheKeyWindow) {
    // A button as wide as the scroll view that holds it, as a sidebar's rows are: the scroll
    // view's clip ends where the button does.
    const auto window = [](ControlActiveState state) {
        return View(ScrollView(Button(View(Text::verbatim("Row")).frame({.maxWidth = infinity}), [] {})
                                   .buttonStyle(AnyButtonStyle::plain())
                                   .accessibilityIdentifier("button"))
                        .frame(200, 100)
                        .accessibilityIdentifier("scroll"))
            .frame(300, 160)
            .environment(env::controlActiveState, state);
    };
    const auto ringPixels = [](TestHost& t) {
        const Rect row = t.frame(t.findIdentifier("button"));
        const backend::RasterImage image =
            backend::CairoRenderer::render(t.displayList(), {300, 160}, 2, RGBA{1, 1, 1, 1});
        const auto tinted = [&](double x) {
            const RGBA c = image.color(int(x * 2), int(row.midY() * 2));
            return c.blue - c.red > 0.2;
        };
        return std::pair{tinted(row.minX() - focusRingWidth / 2), tinted(row.maxX() + focusRingWidth / 2)};
    };
    TestHost key(window(ControlActiveState::key), {300, 160});
    tab(key);
    ASSERT_EQ(focusedIdentifier(key), "button");
    EXPECT_EQ(key.frame(key.findIdentifier("button")).minX(), key.frame(key.findIdentifier("scroll")).minX());
    EXPECT_EQ(ringPixels(key), (std::pair{true, true})) << "both sides of the ring show";

    for (const auto state : {ControlActiveState::active, ControlActiveState::inactive}) {
        TestHost other(window(state), {300, 160});
        tab(other);
        ASSERT_EQ(focusedIdentifier(other), "button") << "the focus stays where it was";
        EXPECT_TRUE(focusRings(other).empty()) << "only the key window shows its ring";
    }
}

TEST(KeyboardShortcuts, ReturnAndEscapePressTheDefaultAndCancelButtonsWhateverHasFocus) {
    int cancelled = 0, confirmed = 0;
    std::string name;
    TestHost t(
        VStack({
            TextField::verbatim("Name", Binding<std::string>([&] { return name; },
                                                             [&](std::string v) { name = std::move(v); }))
                .frame(120, 22),
            Button::verbatim("Cancel", [&] { ++cancelled; })
                .keyboardShortcut(KeyboardShortcut::cancelAction()),
            Button::verbatim("OK", [&] { ++confirmed; }).keyboardShortcut(KeyboardShortcut::defaultAction()),
        }),
        {300, 200});
    EXPECT_TRUE(t.key(keycode::returnKey, "\r")) << "nothing focused";
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(t.key(keycode::escape, "\x1b"));
    EXPECT_EQ(cancelled, 1);
    tab(t); // the text field
    t.key(0xffff, "x");
    EXPECT_TRUE(t.key(keycode::escape, "\x1b"));
    EXPECT_EQ(cancelled, 2) << "the field gives Escape on to the window";
    tab(t); // the Cancel button: Return is still the default button's
    EXPECT_TRUE(t.key(keycode::returnKey, "\r"));
    EXPECT_EQ(confirmed, 2);
    EXPECT_EQ(cancelled, 2);
}

TEST(KeyboardShortcuts, AnAlertAnswersReturnWithItsDefaultButtonAndEscapeWithCancel) {
    struct Case {
        std::uint16_t key;
        const char* characters;
        int deleted;
    };
    for (const Case& c : {Case{keycode::returnKey, "\r", 1}, Case{keycode::escape, "\x1b", 0}}) {
        bool presented = true;
        int deleted = 0;
        TestHost t(
            AlertView("Delete Icon", Binding<bool>([&] { return presented; }, [&](bool v) { presented = v; }),
                      {AlertButton::cancel("Cancel"), AlertButton::destructive("Delete", [&] { ++deleted; })},
                      Text::verbatim("Are you sure?")),
            {300, 200});
        EXPECT_TRUE(t.key(c.key, c.characters)) << c.characters;
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_FALSE(presented) << "either answer closes the alert";
    }
}

// A page taller than its window: three 20-point stops spaced out in a 100-point-high scroll
// view, at 10, 130 and 250 down a content 270 high (so it scrolls 170 at most).
View scrolledStops() {
    auto stop = [](const char* id) {
        return keyboardControl(viewtest::Box().frame(80, 20), {.press = [] {}}).accessibilityIdentifier(id);
    };
    auto gap = [](CGFloat height) { return View(viewtest::Box().frame(80, height)); };
    return ScrollView(
        {.showsIndicators = false},
        VStack({.spacing = 0}, {gap(10), stop("first"), gap(100), stop("second"), gap(100), stop("third")}));
}

CGFloat scrollOffset(TestHost& t) {
    return scrollStateOf(*t.root())->offset.y;
}

TEST(KeyboardNavigation, TabAndShiftTabScrollTheFocusRingIntoViewByTheLeastAmount) {
    TestHost t(scrolledStops(), {100, 100});
    // Each focus ring reaches 3 points out of its stop: the first shows whole at the top; the
    // second's bottom comes to the viewport's (153 - 100); the third would need 273 - 100, but
    // the content ends at 170; back at the first, its ring's top comes to the viewport's top.
    std::vector<CGFloat> forward;
    for (int i = 0; i < 4; ++i) {
        tab(t);
        forward.push_back(scrollOffset(t));
    }
    EXPECT_EQ(forward, (std::vector<CGFloat>{0, 53, 170, 7}));
    // Upwards: the third below again, then the second above, whose ring's top comes to the top.
    std::vector<CGFloat> backward;
    for (int i = 0; i < 2; ++i) {
        tab(t, shift);
        backward.push_back(scrollOffset(t));
    }
    EXPECT_EQ(backward, (std::vector<CGFloat>{170, 127}));
    EXPECT_EQ(t.frame(t.findIdentifier("second")).minY(), focusRingWidth);
}

TEST(KeyboardNavigation, FocusGivenInCodeScrollsOnlyWhereTheRingIsOutOfView) {
    TestHost t(scrolledStops(), {100, 100});
    t.scroll({50, 50}, 0, -100);
    ASSERT_EQ(scrollOffset(t), 100);
    auto stop = [&](const char* id) {
        return t.find([&](const Element& e) {
            return e.handler() && e.handler()->acceptsKeyboardFocus() &&
                   e.frame() == t.frame(t.findIdentifier(id));
        });
    };
    auto focus = [&](const char* id) {
        Element* element = stop(id);
        ASSERT_NE(element, nullptr) << id;
        t.host().setFocusedElement(element);
        t.flush();
        EXPECT_TRUE(hasKeyboardFocus(*element)) << id;
    };
    focus("second");
    EXPECT_EQ(scrollOffset(t), 100) << "the ring, 127 to 153 down, shows already";
    focus("third");
    EXPECT_EQ(scrollOffset(t), 170) << "the ring reaches 273 down, the content ends at 270";
}

// Focus taken by a press does not scroll: the content stays where the pointer pressed it, so
// the release (and a second click) lands on what was pressed.
TEST(KeyboardNavigation, FocusTakenByAPressLeavesTheContentWhereItIs) {
    auto gap = [](CGFloat height) { return View(viewtest::Box().frame(80, height)); };
    TestHost t(
        ScrollView({.showsIndicators = false},
                   VStack({.spacing = 0}, {gap(90), viewtest::Box().frame(80, 40).focusable(), gap(100)})),
        {100, 100});
    t.mouseDown({40, 95}); // the focusable box shows from 90 to 100 only
    t.flush();
    const Element* focused = t.host().focusedElement();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(hasKeyboardFocus(*focused));
    EXPECT_EQ(scrollOffset(t), 0);
}

class FocusedFieldPage final : public Component<FocusedFieldPage> {
  public:
    View body(Context& cx) const {
        const auto editing = FocusState<bool>::in(cx, "editing");
        return VStack({
            Button::verbatim("Edit", [editing] { editing.set(true); }).accessibilityIdentifier("edit"),
            ScrollView({.showsIndicators = false},
                       VStack({.spacing = 0}, {viewtest::Box().frame(100, 300),
                                               TextField::verbatim("Name", Binding<std::string>::constant(""))
                                                   .frame(120, 22)
                                                   .focused(editing.binding()),
                                               viewtest::Box().frame(100, 20)}))
                .frame(200, 100)
                .accessibilityIdentifier("scroller"),
        });
    }
};

TEST(KeyboardNavigation, FocusMovedByStateScrollsTheWholeRingOfAFieldIntoView) {
    TestHost t(FocusedFieldPage{}, {300, 200});
    Element* scroller = t.findIdentifier("scroller");
    const Rect viewport = t.frame(scroller);
    t.click(t.findIdentifier("edit"));
    ASSERT_NE(inputOf(t), nullptr);
    ASSERT_TRUE(hasKeyboardFocus(*inputOf(t)));
    const auto rings = focusRings(t);
    ASSERT_EQ(rings.size(), 1u);
    // The ring goes round the field's bezel, larger than the focused text: all of it shows, its
    // bottom edge on the viewport's.
    EXPECT_NEAR(rings[0].maxY() + focusRingWidth / 2, viewport.maxY(), 0.01);
    EXPECT_GT(rings[0].maxY(), t.frame(inputOf(t)).maxY() + focusRingWidth / 2);
}

} // namespace
