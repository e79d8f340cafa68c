// The text input's caret blinks on the clock, holds still while the user types and shows only
// in the key window; undo and redo reach the bound value.
#include "platform/views/input/TextInput.h"

#include "platform/views/controls/TextField.h"
#include "platform/views/core/ControlActiveState.h"
#include "platform/views/core/TestHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

using namespace ui;

namespace {

const ModifierFlags command = ModifierFlags::command();

// Each call searches the tree again for the first element that gives a text-input snapshot, so a
// test always reads the input as it is now rather than as it was.
Element* inputLeaf(TestHost& t) {
    return t.find([](const Element& e) { return textInputSnapshot(e).has_value(); });
}

/// Whether the input's drawing has the caret: a filled bar one point wide.
bool caretShown(TestHost& t) {
    // Only the commands drawn for the input itself are scanned. A fill exactly one point wide
    // counts as the caret, and that width keeps it apart from the selection, which the selection
    // test picks out as a fill wider than one point.
    for (const dl::Command& drawn : t.commandsOf(inputLeaf(t)))
        if (const auto* fill = std::get_if<dl::FillPath>(&drawn);
            fill && fill->path.boundingRect().width() == 1)
            return true;
    return false;
}

// `text` is declared before `t`, so it is constructed before the host whose binding reads and
// writes it through `this`.
class TextInputTest : public testing::Test {
  protected:
    std::string text;
    TestHost t{
        TextField::verbatim("Name", Binding<std::string>([this] { return text; },
                                                         [this](std::string v) { text = std::move(v); }))
            .frame(200, 22),
        {300, 100}};
    // Sends one key event per character, each with the same key code, so the typed text comes from
    // the characters string alone.
    void type(const std::string& characters) {
        for (char c : characters)
            t.key(0xffff, std::string(1, c));
    }
};

// With half-second phases counted from the click, the caret shows at 0.4 s, hides at 0.6 s, shows
// at 1.1 s and hides at 1.6 s.
TEST_F(TextInputTest, TheCaretBlinksHalfASecondOnAndHalfASecondOff) {
    t.click(inputLeaf(t));
    ASSERT_TRUE(caretShown(t));
    t.advance(0.4);
    EXPECT_TRUE(caretShown(t));
    t.advance(0.2);
    EXPECT_FALSE(caretShown(t)) << "0.6 s after the click";
    t.advance(0.5);
    EXPECT_TRUE(caretShown(t)) << "1.1 s after the click";
    t.advance(0.5);
    EXPECT_FALSE(caretShown(t)) << "1.6 s after the click";
}

// Keystrokes come every 0.45 s (0.3 plus 0.15), less than the 0.5 s phase, so the caret never gets
// to hide. After the last keystroke, 0.15 s and then 0.5 s make 0.65 s, which is past a shown
// phase.
TEST_F(TextInputTest, TheCaretStaysSolidWhileTypingAndBlinksAgainAfterAPause) {
    t.click(inputLeaf(t));
    t.advance(0.6);
    ASSERT_FALSE(caretShown(t));
    type("a");
    EXPECT_TRUE(caretShown(t)) << "a keystroke shows it at once";
    for (int i = 0; i < 8; ++i) {
        t.advance(0.3);
        type("b");
        EXPECT_TRUE(caretShown(t)) << "keystroke " << i;
        t.advance(0.15);
        EXPECT_TRUE(caretShown(t)) << "between keystrokes " << i;
    }
    t.advance(0.5);
    EXPECT_FALSE(caretShown(t)) << "blinking again after the typing stopped";
}

// Drawing before resetting the counter uses up the redraws the click itself asked for, so the
// count only holds requests made by the blink.
TEST_F(TextInputTest, TheWindowIsAskedToRedrawWhenTheCaretBlinks) {
    int redraws = 0;
    t.host().setDisplayCallback([&] { ++redraws; });
    t.click(inputLeaf(t));
    t.displayList();
    redraws = 0;
    t.advance(0.55);
    EXPECT_GE(redraws, 1) << "hiding the caret needs a new drawing";
    t.displayList();
    // Clearing focus and drawing again before the second reset means the next 3 seconds count only
    // blink redraws, of which there should be none.
    t.host().setFocusedElement(nullptr);
    t.flush();
    t.displayList();
    redraws = 0;
    t.advance(3);
    EXPECT_EQ(redraws, 0) << "no blinking without focus";
}

TEST_F(TextInputTest, TheCaretLeavesWithTheKeyWindowAndComesBackShownWhenItReturns) {
    int redraws = 0;
    t.host().setDisplayCallback([&] { ++redraws; });
    // Replaces the base environment with one holding only the window state, and flushes so the
    // input sees it before anything is drawn.
    const auto windowState = [&](ControlActiveState state) {
        t.host().setBaseEnvironment(EnvironmentValues().with(env::controlActiveState, state));
        t.flush();
    };
    t.click(inputLeaf(t));
    ASSERT_TRUE(caretShown(t));
    for (const auto state : {ControlActiveState::active, ControlActiveState::inactive}) {
        windowState(state);
        EXPECT_FALSE(caretShown(t)) << "shown in a window that is not key";
        // A blink timer set while the caret showed must not bring it back in a window that is not
        // key.
        t.advance(1); // a blink asked for while the caret still showed
        EXPECT_FALSE(caretShown(t));
        redraws = 0;
        t.advance(3);
        EXPECT_EQ(redraws, 0) << "no blinking where no caret shows";
        // Back in the key window half-way through what was a hidden phase: shown at once.
        t.advance(0.6);
        windowState(ControlActiveState::key);
        EXPECT_TRUE(caretShown(t)) << "not back with the key window";
        EXPECT_TRUE(textInputSnapshot(*inputLeaf(t))->isFocused) << "the field kept the focus";
        t.advance(0.6);
        EXPECT_FALSE(caretShown(t)) << "blinking again, from the moment it came back";
        t.advance(0.5);
        EXPECT_TRUE(caretShown(t));
    }
}

// The selection shows in the accent colour where the keys go, and grey in a window that is not
// key, where typing would not replace it.
TEST_F(TextInputTest, TheSelectionIsGreyOutsideTheKeyWindow) {
    t.click(inputLeaf(t));
    type("Hello");
    // Command-A selects the whole "Hello", so a selection is drawn.
    t.key(keycode::a, "a", command);
    const auto selectionColour = [&](ControlActiveState state) -> std::optional<RGBA> {
        t.host().setBaseEnvironment(EnvironmentValues().with(env::controlActiveState, state));
        t.flush();
        // The selection is the RGBA fill wider than one point, which rules out the one-point
        // caret.
        for (const dl::Command& drawn : t.commandsOf(inputLeaf(t)))
            if (const auto* fill = std::get_if<dl::FillPath>(&drawn))
                if (const auto* colour = std::get_if<RGBA>(&fill->paint);
                    colour && fill->path.boundingRect().width() > 1)
                    return *colour;
        return std::nullopt;
    };
    const auto key = selectionColour(ControlActiveState::key);
    ASSERT_TRUE(key) << "a selection drawn in the key window";
    EXPECT_GT(key->blue, key->red) << "the accent colour";
    for (const auto state : {ControlActiveState::active, ControlActiveState::inactive}) {
        const auto other = selectionColour(state);
        ASSERT_TRUE(other) << "the selection stays drawn";
        EXPECT_DOUBLE_EQ(other->red, other->blue) << "grey";
        EXPECT_DOUBLE_EQ(other->green, other->blue);
        EXPECT_GT(other->alpha, 0);
    }
    // Comparing the optionals checks that the key window gets back the same colour it had first.
    EXPECT_EQ(selectionColour(ControlActiveState::key), key) << "the accent colour again";
}

TEST_F(TextInputTest, UndoAndRedoWriteTheBoundText) {
    t.click(inputLeaf(t));
    type("Hello");
    // The 1.5 s pause splits the typing into two undo steps: the first undo removes " you", the
    // second removes "Hello", and Shift-Command-Z puts "Hello" back in both the binding and the
    // input's own text.
    t.advance(1.5);
    type(" you");
    EXPECT_EQ(text, "Hello you");
    t.key(keycode::z, "z", command);
    EXPECT_EQ(text, "Hello");
    t.key(keycode::z, "z", command);
    EXPECT_EQ(text, "");
    t.key(keycode::z, "Z", command | ModifierFlags::shift());
    EXPECT_EQ(text, "Hello");
    EXPECT_EQ(textInputSnapshot(*inputLeaf(t))->text, "Hello");
}

} // namespace
