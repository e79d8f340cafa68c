#pragma once
// A text being edited: UTF-8 text with a selection, and the platform's editing keys. The
// selection is a pair of byte offsets at character (grapheme) boundaries: the anchor, where it
// started, and the caret, the end that moves; equal offsets are a bare caret.
//
// `handleKey` turns one key-down into an edit the way the platform's text fields do: typed
// characters replace the selection; Backspace and Delete remove the selection or one character
// (a word with Option, to the line's start with Command); Left and Right move by character
// (word with Option, line end with Command) and extend the selection with Shift; Home and End
// go to the start and end of the line; Command-A selects all; Command-C, -X and -V copy, cut and
// paste through `ui::Clipboard`. Return asks to submit in one-line text and types a line break
// in multi-line text; Escape asks to cancel. Up and Down move to the start and end of one-line
// text; in multi-line text they are left to the caller, which knows the line layout.
//
// Command-Z undoes and Command-Shift-Z redoes, a group of edits at a time, grouped as the
// platform groups typing: a run of typed characters (or of deletions) is one group; a pause of
// `undoGroupingPause`, a caret or selection move, or switching between typing and deleting
// starts the next. Cut and paste are groups of their own. Replacing the whole text from outside
// (`setText` with other text) forgets the history.
#include "platform/views/input/Input.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

/// What a key did to an editable text.
enum class TextEditResult {
    ignored,          // not an editing key: let it go on
    handled,          // taken, nothing visible changed (a copy)
    selectionChanged, // the caret or selection moved
    textChanged,      // the text changed (and the selection with it)
    submit,           // Return in one-line text
    cancel,           // Escape
    lineUp,           // Up in multi-line text: the caller moves the caret a line up
    lineDown,         // Down in multi-line text
};

/// Seconds without an edit after which the next one starts a new undo group.
inline constexpr double undoGroupingPause = 1.0;

/// The letter a command shortcut (select all, copy, cut, paste, undo) names: what the key types
/// ignoring modifiers, in lower case, so the shortcut follows the layout (on AZERTY, Ctrl+A is the
/// key that types "a", not the key in the ANSI "A" position). A key that types no Latin letter
/// (a Cyrillic or Greek layout, or a test event without characters) keeps the letter of its ANSI
/// position, as the platform does. 0 for a key that types no Latin character and is not at one of
/// those ANSI places.
char commandLetter(const KeyEvent& event);

class EditableText {
  public:
    explicit EditableText(std::string text = {}, bool multiline = false);

    const std::string& text() const { return text_; }
    bool isMultiline() const { return multiline_; }
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    std::size_t selectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const;

    /// Replaces the text, keeping the selection where it still fits (clamped to the new text).
    void setText(std::string text);
    /// Selects from `anchor` to `caret`, each clamped into the text and moved back to a
    /// character boundary.
    void select(std::size_t anchor, std::size_t caret);
    /// Puts the caret at `offset` (extending the selection from the anchor when `extend`).
    void moveCaret(std::size_t offset, bool extend);
    void selectAll();
    /// Selects the word (or the run of spaces or the punctuation) around `offset`.
    void selectWord(std::size_t offset);

    /// Replaces the selection with `insertion` (line breaks become spaces in one-line text).
    void insert(std::string_view insertion);
    void deleteBackward();
    void deleteForward();

    /// Character, word and line boundaries around an offset.
    std::size_t previousCharacter(std::size_t offset) const;
    std::size_t nextCharacter(std::size_t offset) const;
    std::size_t previousWord(std::size_t offset) const;
    std::size_t nextWord(std::size_t offset) const;
    std::size_t lineStart(std::size_t offset) const;
    std::size_t lineEnd(std::size_t offset) const;

    /// Applies one key event (key-downs only; everything else is ignored).
    TextEditResult handleKey(const KeyEvent& event);

    /// Takes back (or does again) the last group of edits; false when there is none.
    bool undo();
    bool redo();
    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }

  private:
    enum class EditKind { typing, deleting, other };
    struct Snapshot {
        std::string text;
        std::size_t anchor = 0;
        std::size_t caret = 0;
    };
    Snapshot snapshot() const { return {text_, anchor_, caret_}; }
    void restore(const Snapshot& snapshot);
    /// After an edit of `kind` made from `before`: opens a new undo group or extends the open one.
    TextEditResult recordEdit(const Snapshot& before, EditKind kind);

    /// Removes [from, to) and leaves the caret there.
    void erase(std::size_t from, std::size_t to);
    std::size_t boundaryAtOrBefore(std::size_t offset) const;
    TextEditResult moveHorizontally(bool forward, ModifierFlags modifiers);

    std::string text_;
    bool multiline_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;

    std::vector<Snapshot> undoStack_;
    std::vector<Snapshot> redoStack_;
    bool undoGroupOpen_ = false; // the next edit of the same kind joins the last group
    EditKind lastEditKind_ = EditKind::other;
    double lastEditTime_ = 0;
};

/// Whether `characters` (UTF-8) is text a key typed: no control characters and none of the
/// platform's private-use function-key characters (arrows, F-keys).
bool isTypedText(std::string_view characters);

} // namespace ui
