/*
 * Exercises EditableText, the text-editing state behind key handling. send turns a Key into a
 * KeyEvent for handleKey, and each test checks the resulting text, the anchor and caret as byte
 * offsets, and the TextEditResult that tells the caller what happened. A table of key sequences
 * covers typing, deletion, selection, word and line moves and multi-byte characters. Further tests
 * cover shortcuts chosen by the letter a layout types, the clipboard, one-line versus multi-line
 * behaviour, selection clamping, word selection, undo grouping on a virtual clock, redo and
 * isTypedText. ClipboardReset clears the clipboard provider around each test so clipboard text
 * cannot pass between tests.
 */
#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/VirtualTimeScope.h"
#include "platform/views/input/Clipboard.h"
#include "platform/views/input/EditableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// One key of a sequence: typed text, or a key code with modifiers.
struct Key {
    std::uint16_t code = 0xffff;
    std::string characters;
    ModifierFlags modifiers;
};

// Typed text keeps the field's default code and has no modifiers, so handleKey sees characters
// only.
Key typed(std::string text) {
    return {0xffff, std::move(text), {}};
}
// A pressed key carries no characters, so its effect comes from the key code and modifiers alone.
Key press(std::uint16_t code, ModifierFlags modifiers = {}) {
    return {code, {}, modifiers};
}
const ModifierFlags shift = ModifierFlags::shift();
const ModifierFlags command = ModifierFlags::command();
const ModifierFlags option = ModifierFlags::option();

// charactersIgnoringModifiers stays empty here; the layout test builds its own events to set it.
TextEditResult send(EditableText& edit, const Key& key) {
    KeyEvent event;
    event.keyCode = key.code;
    event.characters = key.characters;
    event.modifiers = key.modifiers;
    return edit.handleKey(event);
}

struct EditCase {
    const char* name;
    std::string start; // the caret starts at its end
    std::vector<Key> keys;
    std::string text;
    // Offsets count bytes, not letters. In the multi-byte case the last letter takes two bytes, so
    // the caret starts at 5, Left moves it to 3, and typing "_" leaves it at 4.
    std::size_t anchor, caret;
};

class ClipboardReset : public testing::Test {
  protected:
    void SetUp() override { Clipboard::setProvider(nullptr); }
    void TearDown() override { Clipboard::setProvider(nullptr); }
};

using EditingTable = ClipboardReset;

TEST_F(EditingTable, KeySequencesGiveTextCaretAndSelection) {
    // Some expected values traced: Shift-Left twice from 4 keeps the anchor at 4 and moves the
    // caret to 2. A bare Right then goes to the selection's right end at 4, not one past the
    // caret. Option-Left in "one two" stops at 4, the start of "two". The emoji with its modifier
    // is 8 bytes, all removed by one backspace. The two-byte option letter leaves the caret at 2.
    const std::vector<EditCase> cases = {
        {"typing appends", "", {typed("a"), typed("b"), typed("c")}, "abc", 3, 3},
        {"typing in the middle",
         "abc",
         {press(keycode::leftArrow), press(keycode::leftArrow), typed("X")},
         "aXbc",
         2,
         2},
        {"backspace", "abc", {press(keycode::deleteKey)}, "ab", 2, 2},
        {"backspace at the start does nothing",
         "abc",
         {press(keycode::home), press(keycode::deleteKey)},
         "abc",
         0,
         0},
        {"forward delete", "abc", {press(keycode::home), press(keycode::forwardDelete)}, "bc", 0, 0},
        {"forward delete at the end does nothing", "abc", {press(keycode::forwardDelete)}, "abc", 3, 3},
        {"shift-left selects",
         "abcd",
         {press(keycode::leftArrow, shift), press(keycode::leftArrow, shift)},
         "abcd",
         4,
         2},
        {"typing replaces the selection",
         "abcd",
         {press(keycode::leftArrow, shift), press(keycode::leftArrow, shift), typed("Z")},
         "abZ",
         3,
         3},
        {"backspace removes the selection",
         "abcd",
         {press(keycode::home), press(keycode::rightArrow, shift), press(keycode::deleteKey)},
         "bcd",
         0,
         0},
        {"a bare arrow collapses a selection to its side",
         "abcd",
         {press(keycode::leftArrow, shift), press(keycode::leftArrow, shift), press(keycode::rightArrow)},
         "abcd",
         4,
         4},
        {"home and end",
         "abc",
         {press(keycode::home), typed(">"), press(keycode::end), typed("<")},
         ">abc<",
         5,
         5},
        {"shift-home selects to the start", "abc", {press(keycode::home, shift)}, "abc", 3, 0},
        {"command-left goes to the line start", "abc", {press(keycode::leftArrow, command)}, "abc", 0, 0},
        {"command-A then backspace clears",
         "hello",
         {press(keycode::a, command), press(keycode::deleteKey)},
         "",
         0,
         0},
        {"option-left jumps a word", "one two", {press(keycode::leftArrow, option)}, "one two", 4, 4},
        {"option-backspace deletes a word", "one two", {press(keycode::deleteKey, option)}, "one ", 4, 4},
        {"command-backspace deletes to the line start",
         "one two",
         {press(keycode::deleteKey, command)},
         "",
         0,
         0},
        {"up and down go to the ends of one-line text",
         "abc",
         {press(keycode::upArrow), typed("^"), press(keycode::downArrow)},
         "^abc",
         4,
         4},
        {"a multi-byte letter is one step",
         "caf\xC3\xA9",
         {press(keycode::leftArrow), typed("_")},
         "caf_\xC3\xA9",
         4,
         4},
        {"an emoji with a modifier is one character",
         "a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
         {press(keycode::deleteKey)},
         "a",
         1,
         1},
        {"arrow keys' function characters are not typed",
         "ab",
         {{keycode::leftArrow, "\xEF\x9C\x82", {}}},
         "ab",
         1,
         1},
        {"control characters are not typed", "ab", {typed("\x7f"), typed("\t"), typed("\x1b")}, "ab", 2, 2},
        {"command with a letter types nothing", "ab", {{keycode::z, "z", command}}, "ab", 2, 2},
        {"option letters are typed", "", {{0, "\xC3\xA5", option}}, "\xC3\xA5", 2, 2},
    };
    // SCOPED_TRACE labels any failure below with the case name, since every case runs inside this
    // one test.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor places the caret at the end of the start text, which the whole table
        // relies on.
        EditableText edit(c.start);
        for (const Key& key : c.keys)
            send(edit, key);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.anchor(), c.anchor);
        EXPECT_EQ(edit.caret(), c.caret);
    }
}

// On AZERTY the key that types "a" sits where ANSI has Q, and the one that types "z" where it
// has W: the shortcuts follow the letter the key types, not its place.
TEST_F(EditingTable, CommandShortcutsFollowTheLetterTheLayoutTypes) {
    constexpr std::uint16_t ansiQ = 12, ansiW = 13;
    auto commandKey = [](std::uint16_t place, std::string letter, ModifierFlags more = {}) {
        KeyEvent event;
        event.keyCode = place;
        // The event sets characters and charactersIgnoringModifiers to the same letter, which the
        // shortcut is matched against; the key code only gives the key's place.
        event.characters = event.charactersIgnoringModifiers = std::move(letter);
        event.modifiers = command | more;
        return event;
    };
    EditableText edit("hello");
    EXPECT_EQ(edit.handleKey(commandKey(keycode::a, "q")), TextEditResult::ignored)
        << "the key at A's place types q here";
    EXPECT_FALSE(edit.hasSelection());
    // The key at ANSI Q's place typing "a" selects all and returns selectionChanged.
    EXPECT_EQ(edit.handleKey(commandKey(ansiQ, "a")), TextEditResult::selectionChanged);
    EXPECT_EQ(edit.selectedText(), "hello");

    // Typing replaces the whole selection, leaving "x" as the edit to undo.
    send(edit, typed("x"));
    EXPECT_EQ(edit.handleKey(commandKey(keycode::z, "w")), TextEditResult::ignored)
        << "the key at Z's place types w here";
    EXPECT_EQ(edit.text(), "x");
    // Command with "z" undoes the typing back to "hello"; the uppercase "Z" with Shift then redoes
    // it.
    EXPECT_EQ(edit.handleKey(commandKey(ansiW, "z")), TextEditResult::textChanged);
    EXPECT_EQ(edit.text(), "hello");
    EXPECT_EQ(edit.handleKey(commandKey(ansiW, "Z", shift)), TextEditResult::textChanged)
        << "with Shift: redo";
    EXPECT_EQ(edit.text(), "x");
}

TEST_F(EditingTable, CopyCutAndPasteGoThroughTheClipboard) {
    EditableText edit("hello world");
    // Option-Left from the end stops at 6, the start of "world"; Shift-Option-Right then selects
    // to the end.
    send(edit, press(keycode::leftArrow, option));
    send(edit, press(keycode::rightArrow, shift | option)); // "world"
    // Copy reports handled, not textChanged, because the text stays as it was.
    EXPECT_EQ(send(edit, press(keycode::c, command)), TextEditResult::handled);
    EXPECT_EQ(Clipboard::text(), "world");
    EXPECT_EQ(edit.text(), "hello world") << "copying leaves the text";

    EXPECT_EQ(send(edit, press(keycode::x, command)), TextEditResult::textChanged);
    EXPECT_EQ(edit.text(), "hello ");
    send(edit, press(keycode::home));
    // Pasting at offset 0 inserts the five bytes of "world" and leaves the caret after them, at 5.
    EXPECT_EQ(send(edit, press(keycode::v, command)), TextEditResult::textChanged);
    EXPECT_EQ(edit.text(), "worldhello ");
    EXPECT_EQ(edit.caret(), 5u);

    // Nothing selected: copy and cut leave the clipboard alone.
    send(edit, press(keycode::c, command));
    // After the paste nothing is selected, so neither key changes the clipboard or the text.
    send(edit, press(keycode::x, command));
    EXPECT_EQ(Clipboard::text(), "world");
    EXPECT_EQ(edit.text(), "worldhello ");
}

TEST_F(EditingTable, PastedLineBreaksBecomeSpacesInOneLineTextOnly) {
    // The CRLF pair becomes one space and the trailing LF another, giving "two lines " in the
    // one-line field.
    Clipboard::setText("two\r\nlines\n");
    EditableText field("");
    send(field, press(keycode::v, command));
    EXPECT_EQ(field.text(), "two lines ");

    // The second argument true makes the text multi-line, where the paste keeps its line breaks.
    EditableText editor("", true);
    send(editor, press(keycode::v, command));
    EXPECT_EQ(editor.text(), "two\r\nlines\n");
}

// A one-line field hands Return and keypad Enter back as submit and Escape as cancel, and ignores
// Tab, all without changing the text.
TEST_F(EditingTable, ReturnEscapeAndVerticalKeysAskTheCaller) {
    EditableText field("abc");
    EXPECT_EQ(send(field, press(keycode::returnKey)), TextEditResult::submit);
    EXPECT_EQ(send(field, press(keycode::keypadEnter)), TextEditResult::submit);
    EXPECT_EQ(send(field, press(keycode::escape)), TextEditResult::cancel);
    EXPECT_EQ(send(field, press(keycode::tab)), TextEditResult::ignored);
    EXPECT_EQ(field.text(), "abc");

    EditableText editor("ab", true);
    EXPECT_EQ(send(editor, press(keycode::returnKey)), TextEditResult::textChanged);
    EXPECT_EQ(editor.text(), "ab\n");
    // Plain Up and Down in multi-line text return lineUp and lineDown instead of moving the caret,
    // leaving vertical moves to the caller; Command-Up moves the caret to offset 0 itself.
    EXPECT_EQ(send(editor, press(keycode::upArrow)), TextEditResult::lineUp);
    EXPECT_EQ(send(editor, press(keycode::downArrow)), TextEditResult::lineDown);
    EXPECT_EQ(send(editor, press(keycode::upArrow, command)), TextEditResult::selectionChanged);
    EXPECT_EQ(editor.caret(), 0u);
}

TEST_F(EditingTable, HomeAndEndStayOnTheCaretsLineInMultiLineText) {
    EditableText editor("one\ntwo\nthree", true);
    // "one\n" is 4 bytes, so offset 5 is inside "two". Home goes to that line's start at 4, and
    // Shift-End selects up to the next line break.
    editor.moveCaret(5, false); // inside "two"
    send(editor, press(keycode::home));
    EXPECT_EQ(editor.caret(), 4u);
    send(editor, press(keycode::end, shift));
    EXPECT_EQ(editor.selectedText(), "two");
}

TEST_F(EditingTable, SelectionsSnapToCharacterBoundariesAndStayInsideTheText) {
    EditableText edit("\xC3\xA9t\xC3\xA9"); // "été", 5 bytes
    // Offset 1 falls inside the first two-byte letter and snaps down to 0; 100 is clamped to the
    // text's 5 bytes.
    edit.select(1, 100);
    EXPECT_EQ(edit.anchor(), 0u) << "inside the first letter's bytes";
    EXPECT_EQ(edit.caret(), 5u);
    // Replacing the text clamps both ends to its new length of 1.
    edit.setText("x");
    EXPECT_EQ(edit.anchor(), 0u);
    EXPECT_EQ(edit.caret(), 1u) << "a shorter text pulls the caret in";
}

TEST_F(EditingTable, DoubleClickWordSelection) {
    EditableText edit("alpha beta, gamma");
    // Offset 7 falls inside "beta", which spans 6 to 10; the comma and spaces around it are not
    // part of the word.
    edit.selectWord(7);
    EXPECT_EQ(edit.selectedText(), "beta");
    // An offset at the very end selects the last word; in empty text nothing is selected.
    edit.selectWord(edit.text().size());
    EXPECT_EQ(edit.selectedText(), "gamma");
    EditableText empty("");
    empty.selectWord(0);
    EXPECT_FALSE(empty.hasSelection());
}

// Undo groups follow typing: each step of a script is keys, then an optional pause (seconds on
// the virtual clock); the texts after each Command-Z are checked in turn.
struct UndoCase {
    const char* name;
    // Each pause is applied after its keys, even when it is zero, by advancing the virtual clock.
    std::vector<std::pair<std::vector<Key>, double>> script;
    std::vector<std::string> afterEachUndo;
};

class UndoGrouping : public testing::TestWithParam<UndoCase> {};

TEST_P(UndoGrouping, CommandZTakesBackOneGroupAtATime) {
    // The virtual time scope lets ContinuousClock::advance move the clock that undo grouping
    // reads, with no real waiting.
    dispatch::VirtualTimeScope virtualTime;
    EditableText edit;
    for (const auto& [keys, pause] : GetParam().script) {
        for (const Key& key : keys)
            send(edit, key);
        dispatch::ContinuousClock::advance(dispatch::seconds(pause));
    }
    for (const std::string& expected : GetParam().afterEachUndo) {
        EXPECT_EQ(send(edit, press(keycode::z, command)), TextEditResult::textChanged);
        EXPECT_EQ(edit.text(), expected);
    }
    // After the expected undos the history must be empty; one more Command-Z still reports handled
    // but changes nothing.
    EXPECT_FALSE(edit.canUndo());
    EXPECT_EQ(send(edit, press(keycode::z, command)), TextEditResult::handled) << "nothing left to undo";
}

// Traces: gaps of 0.6 s keep typing in one step, while 1.5 s splits it. In the delete case, "abc"
// loses two letters to become "a" and then gets "x", so undo goes from "ax" to "a", to "abc", to
// "". In the paste case, "a" is cut to "" and pasted twice to "aa", and the cut and each paste
// undo separately. The last argument names each instance after its case, so those names must be
// valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Typing, UndoGrouping,
    testing::Values(UndoCase{"aRunOfTypingIsOneStep", {{{typed("a"), typed("b"), typed("c")}, 0}}, {""}},
                    UndoCase{"keysCloseTogetherStayOneStep",
                             {{{typed("a")}, 0.6}, {{typed("b")}, 0.6}, {{typed("c")}, 0}},
                             {""}},
                    UndoCase{"aPauseStartsANewStep",
                             {{{typed("a"), typed("b")}, 1.5}, {{typed("c"), typed("d")}, 0}},
                             {"ab", ""}},
                    UndoCase{"aCaretMoveStartsANewStep",
                             {{{typed("a"), typed("b"), press(keycode::leftArrow), typed("c")}, 0}},
                             {"ab", ""}},
                    UndoCase{"deletingAfterTypingStartsANewStep",
                             {{{typed("a"), typed("b"), typed("c"), press(keycode::deleteKey),
                                press(keycode::deleteKey), typed("x")},
                               0}},
                             {"a", "abc", ""}},
                    UndoCase{"aPasteIsAStepOfItsOwn",
                             {{{typed("a"), press(keycode::a, command), press(keycode::x, command),
                                press(keycode::v, command), press(keycode::v, command)},
                               0}},
                             {"a", "", "a", ""}}),
    [](const testing::TestParamInfo<UndoCase>& param) { return std::string(param.param.name); });

// "a" and "b" form one step, and the 2-second pause makes "c" a second step, so two undos empty
// the text.
TEST(Undo, RedoBringsBackWhatWasUndoneUntilTheNextEdit) {
    dispatch::VirtualTimeScope virtualTime;
    EditableText edit;
    for (const char* c : {"a", "b"})
        send(edit, typed(c));
    dispatch::ContinuousClock::advance(dispatch::seconds(2));
    send(edit, typed("c"));
    send(edit, press(keycode::z, command));
    send(edit, press(keycode::z, command));
    EXPECT_EQ(edit.text(), "");
    // Command-Shift-Z redoes one step at a time, restoring "ab" and then "abc".
    EXPECT_EQ(send(edit, press(keycode::z, command | shift)), TextEditResult::textChanged);
    EXPECT_EQ(edit.text(), "ab");
    EXPECT_EQ(edit.caret(), 2u) << "the caret goes back to where the edit left it";
    send(edit, press(keycode::z, command | shift));
    EXPECT_EQ(edit.text(), "abc");
    EXPECT_FALSE(edit.canRedo());

    // Undoing "c" and typing "x" makes "abx" and discards the redo history, so a redo now only
    // reports handled.
    send(edit, press(keycode::z, command));
    send(edit, typed("x"));
    EXPECT_FALSE(edit.canRedo()) << "a new edit forgets what was undone";
    EXPECT_EQ(send(edit, press(keycode::z, command | shift)), TextEditResult::handled);

    edit.setText("other");
    EXPECT_FALSE(edit.canUndo()) << "text replaced from outside has no history";
}

// Empty text, control characters and the private-use characters that arrow and function keys
// produce are not typed text; letters outside that block are.
TEST(TypedText, RejectsControlAndFunctionKeyCharacters) {
    EXPECT_TRUE(isTypedText("a"));
    EXPECT_TRUE(isTypedText("\xE2\x82\xAC")); // €
    EXPECT_FALSE(isTypedText(""));
    EXPECT_FALSE(isTypedText("\r"));
    EXPECT_FALSE(isTypedText("\xEF\x9C\x80")); // U+F700, the up arrow's character
    EXPECT_TRUE(isTypedText("\xEF\xBC\xA1"));  // U+FF21, a full-width letter next to that block
}

} // namespace
