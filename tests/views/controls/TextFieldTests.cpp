/*
 * Drives single-line text fields and the multi-line editor through a TestHost: clicks, drags and
 * key presses go in, and the tests check the bound string or value, the selection and focus read
 * back through textInputSnapshot, and the draw commands each input leaf records. Helpers find
 * input leaves by whether textInputSnapshot yields a value, type strings one key event per byte,
 * and wrap a local string in a Binding. ValueForm and NotesForm keep their edited values in view
 * state and copy them, with their bindings, into static members on each body, so tests can read
 * and write them between events. The fixture resets the clipboard provider and the submit count
 * before every test.
 */
#include "platform/foundation/FloatingPointFormatStyle.h"
#include "platform/views/controls/TextEditor.h"
#include "platform/views/controls/TextField.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/input/Clipboard.h"
#include "platform/views/input/FocusState.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace ui;

namespace {

// The harness's text engine: 7 points a character at 13 points, lines 15.6 high.
constexpr CGFloat advance = 7;
// Held with the A key for select-all throughout the tests.
const ModifierFlags command = ModifierFlags::command();

// Returns the index-th element, in findAll's order, whose textInputSnapshot has a value, or null
// when there are fewer such elements; index 1 in ValueForm is the second field.
Element* inputLeaf(TestHost& t, std::size_t index = 0) {
    auto all = t.findAll([](const Element& e) { return textInputSnapshot(e).has_value(); });
    return index < all.size() ? all[index] : nullptr;
}

// The snapshot is only dereferenced for a leaf inputLeaf returned, which always has one; with no
// leaf a default-constructed snapshot comes back.
TextInputSnapshot snapshot(TestHost& t, std::size_t index = 0) {
    Element* leaf = inputLeaf(t, index);
    return leaf ? *textInputSnapshot(*leaf) : TextInputSnapshot{};
}

// Each byte becomes its own key event with the same 0xffff code the tests use for typed
// characters, so a multi-byte character would arrive split.
void type(TestHost& t, const std::string& text) {
    for (char c : text)
        t.key(0xffff, std::string(1, c));
}

// Both closures capture storage by reference, so the string must outlive every view and host built
// from the binding; each test keeps it on its own stack for that reason.
Binding<std::string> stringBinding(std::string& storage) {
    return Binding<std::string>([&storage] { return storage; },
                                [&storage](std::string v) { storage = std::move(v); });
}

// Owns the edited values as view state, as an app would.
class ValueForm final : public Component<ValueForm> {
  public:
    // Static so a test can read the field's value at any point; it is refreshed only when body
    // runs.
    static inline std::optional<double> value;
    // The focus binding from the latest body, letting a test move focus into or out of the field
    // from outside.
    static inline Binding<bool> focus;
    // Counts runs of the stack's onSubmit; it outlives each test, so SetUp resets it.
    static inline int submits = 0;
    View body(Context& cx) const {
        // Starts at 127.5, which the format shows as "127.5".
        auto stored = cx.state<std::optional<double>>("value", 127.5);
        auto focused = FocusState<bool>::in(cx, "focused");
        value = stored.get();
        focus = focused.binding();
        // With this style 42.256 is shown as "42.26" while the stored value keeps all three
        // digits, and 1000 is shown with a grouping comma.
        const auto style =
            foundation::FloatingPointFormatStyle<double>(foundation::Locale("en_US"))
                .precision(foundation::NumberPrecision::integerAndFractionLength({1, 3}, {0, 2}));
        // The second field's binding is constant; tests click it to take focus away from the
        // first. onSubmit on the stack wraps both fields.
        return VStack({
                          TextField("Red", stored.binding(), style).focused(focused.binding()).frame(120, 20),
                          TextField::verbatim("Other", Binding<std::string>::constant("")).frame(120, 20),
                      })
            .onSubmit([] { ++submits; });
    }
};

class TextFieldTest : public testing::Test {
  protected:
    void SetUp() override {
        // Resets the provider so none set by an earlier test carries over.
        Clipboard::setProvider(nullptr);
        ValueForm::submits = 0;
    }
};

TEST_F(TextFieldTest, AClickFocusesTheFieldAndTypingWritesTheStringAsItGoes) {
    std::string name = "Ann";
    TestHost t(TextField::verbatim("Name", stringBinding(name)).frame(200, 20), {300, 100});
    EXPECT_FALSE(snapshot(t).isFocused);
    EXPECT_FALSE(t.key(0xffff, "x")) << "keys go nowhere before the field has focus";

    t.click(inputLeaf(t));
    EXPECT_TRUE(snapshot(t).isFocused);
    EXPECT_EQ(snapshot(t).selection, TextSelection::insertionPoint(3)) << "clicked past the end";
    type(t, "ie");
    EXPECT_EQ(name, "Annie");
    // Delete removes the trailing "e" ("Anni", caret 4), Left moves the caret to 3, and "!" is
    // inserted there, giving "Ann!i" with the caret at 4.
    t.key(keycode::deleteKey);
    t.key(keycode::leftArrow);
    t.key(0xffff, "!");
    EXPECT_EQ(name, "Ann!i");
    EXPECT_EQ(snapshot(t).selection, TextSelection::insertionPoint(4));
}

TEST_F(TextFieldTest, ClicksPlaceTheCaretAndDragsSelect) {
    std::string text = "abcdef ghi";
    TestHost t(TextField::verbatim("", stringBinding(text)).frame(200, 20), {300, 40});
    const Rect frame = t.frame(inputLeaf(t));
    const CGFloat y = frame.midY();
    // 2 * advance + 1 is one point into "c", nearer its left edge, so the caret goes before it at
    // 2; the next click is one point short of the end of "c", so it goes after it at 3.
    t.click(Point{frame.minX() + 2 * advance + 1, y});
    EXPECT_EQ(snapshot(t).selection, TextSelection::insertionPoint(2));
    t.click(Point{frame.minX() + 3 * advance - 1, y}); // nearer the right edge of "c"
    EXPECT_EQ(snapshot(t).selection, TextSelection::insertionPoint(3));

    // Dragging from one point into "a" to one point into "e" selects the first four characters.
    t.drag({frame.minX() + 1, y}, {frame.minX() + 4 * advance + 1, y});
    EXPECT_EQ(snapshot(t).selection, (TextSelection{0, 4}));
    // One point into the space at index 6; with shift the selection grows from the anchor 0 to 6.
    t.click(Point{frame.minX() + 6 * advance + 1, y}, 1, ModifierFlags::shift());
    EXPECT_EQ(snapshot(t).selection, (TextSelection{0, 6})) << "shift-click extends from the anchor";

    // 8 * advance is the left edge of "h", inside the word "ghi" that spans 7 to 10.
    t.click(Point{frame.minX() + 8 * advance, y}, 2);
    EXPECT_EQ(snapshot(t).selection, (TextSelection{7, 10})) << "a double click selects the word";
    // A triple click selects all ten characters though it lands at the start.
    t.click(Point{frame.minX() + 1, y}, 3);
    EXPECT_EQ(snapshot(t).selection, (TextSelection{0, 10}));
}

TEST_F(TextFieldTest, DrawsThePromptWhileEmptyTheCaretWhileFocusedAndTheSelection) {
    std::string text;
    TestHost t(TextField::verbatim("Name", stringBinding(text), Text::verbatim("Required")).frame(200, 20),
               {300, 40});
    // Collects each DrawText's string and colour from the leaf's recorded commands; std::get<RGBA>
    // throws if a paint is not a plain colour.
    auto texts = [&] {
        std::vector<std::pair<std::string, RGBA>> out;
        for (const auto& drawn : t.commandsOf(inputLeaf(t)))
            if (const auto* draw = std::get_if<dl::DrawText>(&drawn))
                out.emplace_back(draw->layout->request.text, std::get<RGBA>(draw->paint));
        return out;
    };
    // Bounding boxes and colours of filled paths, which here are the caret or the selection
    // highlight.
    auto fills = [&] {
        std::vector<std::pair<Rect, RGBA>> out;
        for (const auto& drawn : t.commandsOf(inputLeaf(t)))
            if (const auto* fill = std::get_if<dl::FillPath>(&drawn))
                out.emplace_back(fill->path.boundingRect(), std::get<RGBA>(fill->paint));
        return out;
    };
    // Empty and unfocused, the field draws exactly one text, the prompt, and fills nothing.
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].first, "Required");
    EXPECT_LT(texts()[0].second.alpha, 0.5) << "the prompt is dimmed";
    EXPECT_TRUE(fills().empty()) << "no caret without focus";

    t.click(inputLeaf(t));
    type(t, "Bo");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].first, "Bo");
    EXPECT_GT(texts()[0].second.alpha, 0.5);
    ASSERT_EQ(fills().size(), 1u);
    const Rect frame = t.frame(inputLeaf(t));
    // The caret is a one-point-wide fill at the text's end: 2 characters × 7 points past the left
    // edge.
    EXPECT_EQ(fills()[0].first.width(), 1);
    EXPECT_NEAR(fills()[0].first.minX(), frame.minX() + 2 * advance, 0.01)
        << "the caret stands after the text";

    // Command-A selects both characters; the highlight, 14 points wide and dimmed, replaces the
    // caret as the only fill.
    t.key(keycode::a, "a", command);
    ASSERT_EQ(fills().size(), 1u) << "a selection, and no caret";
    EXPECT_NEAR(fills()[0].first.width(), 2 * advance, 0.01);
    EXPECT_LT(fills()[0].second.alpha, 0.5);
}

// A 70-point frame holds ten 7-point characters, so 40 characters (280 points) must scroll: after
// End the caret has to lie within the frame, and after Home the text must start again at the
// frame's left edge.
TEST_F(TextFieldTest, LongTextScrollsToKeepTheCaretInSight) {
    std::string text(40, 'x');
    TestHost t(TextField::verbatim("", stringBinding(text)).frame(70, 20), {100, 40});
    t.click(inputLeaf(t));
    t.key(keycode::end);
    const Rect frame = t.frame(inputLeaf(t));
    for (const auto& drawn : t.commandsOf(inputLeaf(t)))
        if (const auto* fill = std::get_if<dl::FillPath>(&drawn)) {
            const Rect caret = fill->path.boundingRect();
            EXPECT_LE(caret.maxX(), frame.maxX() + 0.01);
            EXPECT_GE(caret.minX(), frame.minX());
        }
    t.key(keycode::home);
    for (const auto& drawn : t.commandsOf(inputLeaf(t)))
        if (const auto* draw = std::get_if<dl::DrawText>(&drawn)) {
            EXPECT_EQ(draw->origin.x, frame.minX());
        }
}

// Select-all lets typing replace the shown text; typing only edits text, and Return parses it into
// the value, shows it again through the format and runs the stack's onSubmit once.
TEST_F(TextFieldTest, AFormattedValueIsParsedWhenEditingEnds) {
    TestHost t(ValueForm(), {300, 100});
    EXPECT_EQ(snapshot(t).text, "127.5");

    t.click(inputLeaf(t));
    t.key(keycode::a, "a", command);
    type(t, "42.256");
    EXPECT_EQ(ValueForm::value, 127.5) << "typed text waits for the end of editing";
    t.key(keycode::returnKey);
    EXPECT_EQ(ValueForm::value, 42.256);
    EXPECT_EQ(snapshot(t).text, "42.26") << "shown again through the format";
    EXPECT_EQ(ValueForm::submits, 1);

    // Each step clears the field, types, presses Return, and checks the committed value and the
    // text shown afterwards.
    struct Step {
        const char* typed;
        std::optional<double> value;
        const char* shown;
    };
    // Surrounding spaces are dropped, and grouped input "1,000" parses to 1000 and is shown
    // grouped again.
    const std::vector<Step> steps = {
        {"abc", 42.256, "42.26"}, // refused: the value stays and its text comes back
        {"", std::nullopt, ""},   // empty clears the value
        {" 255 ", 255, "255"},
        {"1,000", 1000, "1,000"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        // Select-all and Delete empty the field first, so no text from the previous step mixes
        // with the new input.
        t.key(keycode::a, "a", command);
        t.key(keycode::deleteKey);
        type(t, step.typed);
        t.key(keycode::returnKey);
        EXPECT_EQ(ValueForm::value, step.value);
        EXPECT_EQ(snapshot(t).text, step.shown);
    }

    // Escape forgets typed text; losing focus commits it.
    t.key(keycode::a, "a", command);
    type(t, "9");
    EXPECT_FALSE(t.key(keycode::escape, "\x1b")) << "Escape goes on to the views around";
    EXPECT_EQ(snapshot(t).text, "1,000");
    // Clicking the second field ends editing in the first, which commits the typed text as the
    // value 8 and moves focus across.
    type(t, "8");
    t.click(inputLeaf(t, 1));
    EXPECT_EQ(ValueForm::value, 8);
    EXPECT_FALSE(snapshot(t).isFocused);
    EXPECT_TRUE(snapshot(t, 1).isFocused);
}

// Setting the static focus binding and flushing focuses the first field and selects all five
// characters of "127.5", so typing "3" replaces them.
TEST_F(TextFieldTest, FocusStateMovesFocusIntoTheFieldAndFollowsIt) {
    TestHost t(ValueForm(), {300, 100});
    ValueForm::focus.set(true);
    t.flush();
    EXPECT_TRUE(snapshot(t).isFocused);
    EXPECT_EQ(snapshot(t).selection, (TextSelection{0, 5})) << "focus from state selects the text";
    type(t, "3");
    t.key(keycode::returnKey);
    EXPECT_EQ(ValueForm::value, 3);

    // Clearing the binding leaves no focused element in the host at all, not the other field.
    ValueForm::focus.set(false);
    t.flush();
    EXPECT_FALSE(snapshot(t).isFocused);
    EXPECT_EQ(t.host().focusedElement(), nullptr);

    // Focus also flows back into the binding: a click on the field writes true, a click on the
    // other field writes false.
    t.click(inputLeaf(t));
    EXPECT_TRUE(ValueForm::focus.get()) << "a click on the field writes the state";
    t.click(inputLeaf(t, 1));
    EXPECT_FALSE(ValueForm::focus.get());
}

// The inner onSubmit sits on the field and the outer one outside its frame; Return runs them
// inside out, is reported handled, and then selects the whole text.
TEST_F(TextFieldTest, ReturnRunsTheSubmitActionsInnermostFirst) {
    std::vector<std::string> log;
    std::string text;
    TestHost t(TextField::verbatim("", stringBinding(text))
                   .onSubmit([&] { log.push_back("inner"); })
                   .frame(100, 20)
                   .onSubmit([&] { log.push_back("outer"); }),
               {200, 40});
    t.click(inputLeaf(t));
    type(t, "go");
    EXPECT_TRUE(t.key(keycode::returnKey, "\r"));
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(snapshot(t).selection, (TextSelection{0, 2})) << "submitting selects the text";
}

// The click gives no focus, so the key is reported unhandled and the bound string stays as it was.
TEST_F(TextFieldTest, DisabledFieldsTakeNeitherFocusNorKeys) {
    std::string text = "fixed";
    TestHost t(TextField::verbatim("", stringBinding(text)).frame(100, 20).disabled(), {200, 40});
    t.click(inputLeaf(t));
    EXPECT_FALSE(snapshot(t).isFocused);
    EXPECT_FALSE(t.key(0xffff, "x"));
    EXPECT_EQ(text, "fixed");
}

// ---- the multi-line editor ---------------------------------------------------------------------

class NotesForm final : public Component<NotesForm> {
  public:
    // Copies of the editor's text and selection, refreshed on each body, for the test to read;
    // selectionBinding lets it write the selection from outside.
    static inline std::string text;
    static inline std::optional<TextSelection> selection;
    static inline Binding<std::optional<TextSelection>> selectionBinding;
    View body(Context& cx) const {
        auto notes = cx.state<std::string>("notes", "first\nsecond");
        auto selected = cx.state<std::optional<TextSelection>>("selection", std::nullopt);
        text = notes.get();
        selection = selected.get();
        selectionBinding = selected.binding();
        // The width is fixed at 200 while fixedSize(false, true) lets the editor size its own
        // height, 15.6 points per line of text.
        return TextEditor(notes.binding(), selected.binding()).frame({.width = 200}).fixedSize(false, true);
    }
};

TEST_F(TextFieldTest, TheEditorTypesLinesMovesBetweenThemAndReportsItsSelection) {
    TestHost t(NotesForm(), {300, 300});
    const Rect before = t.frame(inputLeaf(t));
    EXPECT_NEAR(before.height(), 2 * 15.6, 0.01) << "as tall as its lines";

    // 20 points down is inside the second 15.6-point line; 3 * advance + 1 is just past "sec", and
    // "first\n" counts 6, so the offset is 6 + 3 = 9.
    t.click(Point{before.minX() + 3 * advance + 1, before.minY() + 20}); // in "second", after "sec"
    EXPECT_EQ(NotesForm::selection, TextSelection::insertionPoint(9));
    // Up keeps column 3 and lands at offset 3 in "first".
    t.key(keycode::upArrow);
    EXPECT_EQ(NotesForm::selection, TextSelection::insertionPoint(3)) << "the same column a line up";
    // End moves to 5, Return inserts a newline and "x" follows it, making three lines.
    t.key(keycode::end);
    t.key(keycode::returnKey, "\r");
    type(t, "x");
    EXPECT_EQ(NotesForm::text, "first\nx\nsecond");
    EXPECT_NEAR(t.frame(inputLeaf(t)).height(), 3 * 15.6, 0.01) << "grows with its text";
    // The caret is at 7, after "x"; Shift-Down keeps column 1 in "second", which starts at 8, so
    // the selection runs from 7 to 9.
    t.key(keycode::downArrow, {}, ModifierFlags::shift());
    EXPECT_EQ(NotesForm::selection, (TextSelection{7, 9}));

    NotesForm::selectionBinding.set(TextSelection{0, 5});
    t.flush();
    EXPECT_EQ(snapshot(t).selection, (TextSelection{0, 5})) << "a selection written from outside is shown";
}

// With a fixed 120-point frame the editor takes all of it, though one line needs only 15.6.
TEST_F(TextFieldTest, TheEditorFillsTheHeightItIsOffered) {
    std::string text = "short";
    TestHost t(TextEditor(stringBinding(text)).frame(200, 120), {300, 300});
    EXPECT_EQ(t.frame(inputLeaf(t)).height(), 120);
}

} // namespace
