/*
 * Implements the editing behaviour of EditableText over a UTF-8 string whose selection is kept as
 * byte offsets. Character and word steps come from a Boundaries helper, which wraps an ICU break
 * iterator built fresh for each query over the current text. Each text-changing path in handleKey
 * does three things in order: it takes a Snapshot, mutates the text through insert or erase, and
 * hands the snapshot to recordEdit, which decides whether to open a new undo group. select,
 * moveCaret, selectAll and restore close the open group. The free functions isTypedText and
 * commandLetter classify key events for handleKey.
 */
#include "platform/views/input/EditableText.h"

#include "platform/views/input/Clipboard.h"

#include "platform/dispatch/ContinuousClock.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace ui {
namespace {

// Picks which ICU iterator Boundaries builds: grapheme clusters for caret steps and deletion,
// words for Option movement and word selection.
enum class BreakKind { character, word };

// Boundaries come from ICU's break rules over the UTF-8 bytes (UText's native indexes are byte
// offsets), so a caret never lands inside an accented letter or an emoji sequence.
class Boundaries {
  public:
    // Any ICU failure leaves valid_ false, and the queries then step one byte at a time instead of
    // failing. The UText reads the bytes of `text` in place, so the string must outlive this
    // object; each use here is a stack local over text_.
    Boundaries(const std::string& text, BreakKind kind) {
        UErrorCode status = U_ZERO_ERROR;
        utext_ = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        iterator_.reset(kind == BreakKind::character
                            ? icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)
                            : icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        // setText runs only when both the open and the iterator creation succeeded, because status
        // carries the first error through.
        if (U_SUCCESS(status) && iterator_)
            iterator_->setText(utext_, status);
        valid_ = U_SUCCESS(status) && iterator_;
        size_ = text.size();
    }
    ~Boundaries() { utext_close(utext_); }
    Boundaries(const Boundaries&) = delete;
    Boundaries& operator=(const Boundaries&) = delete;

    // Results never exceed size_: an offset past the end clamps, and DONE (no later boundary) also
    // maps to the end.
    std::size_t following(std::size_t offset) const {
        if (offset >= size_)
            return size_;
        if (!valid_)
            return offset + 1;
        const int32_t next = iterator_->following(static_cast<int32_t>(offset));
        return next == icu::BreakIterator::DONE ? size_ : static_cast<std::size_t>(next);
    }
    // The offset is clamped to size_ before the ICU call, and DONE maps to 0.
    std::size_t preceding(std::size_t offset) const {
        if (offset == 0)
            return 0;
        if (!valid_)
            return offset - 1;
        const int32_t previous = iterator_->preceding(static_cast<int32_t>(std::min(offset, size_)));
        return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
    }
    // Both ends of the text always count as boundaries. Without a valid iterator every byte offset
    // does, so boundaryAtOrBefore leaves offsets unchanged.
    bool isBoundary(std::size_t offset) const {
        if (offset == 0 || offset >= size_)
            return true;
        return !valid_ || iterator_->isBoundary(static_cast<int32_t>(offset));
    }
    /// The rule status of the segment ending at the last boundary found (word iterators).
    bool lastSegmentIsWord() const { return valid_ && iterator_->getRuleStatus() != UBRK_WORD_NONE; }

  private:
    UText* utext_ = nullptr;
    std::unique_ptr<icu::BreakIterator> iterator_;
    bool valid_ = false;
    std::size_t size_ = 0;
};

// A byte-level test that tells word segments from spaces and punctuation. Any byte of 0x80 or
// above counts as a word character, so all non-ASCII text is treated as word; ASCII qualifies only
// if it is alphanumeric or an underscore.
bool isWordCharacterAt(const std::string& text, std::size_t offset) {
    if (offset >= text.size())
        return false;
    const auto c = static_cast<unsigned char>(text[offset]);
    return c >= 0x80 || std::isalnum(c) || c == '_';
}

// Turns line breaks into spaces for one-line text. A CR directly followed by LF is skipped, so the
// pair yields one space: "a\r\nb" and "a\rb" both become "a b".
std::string singleLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return out;
}

} // namespace

// Empty input is never typed text. Any byte below space or DEL rejects the whole string, so
// control characters are never inserted.
bool isTypedText(std::string_view characters) {
    if (characters.empty())
        return false;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const auto c = static_cast<unsigned char>(characters[i]);
        if (c < 0x20 || c == 0x7f)
            return false;
        // U+F700...U+F8FF, the platform's function-key characters: EF 9C 80 ... EF A3 BF.
        if (c == 0xEF && i + 1 < characters.size()) {
            // Only the lead byte and the byte after it are checked, which is enough to place the
            // three-byte sequence inside the range named above.
            const auto c1 = static_cast<unsigned char>(characters[i + 1]);
            if (c1 >= 0x9C && c1 <= 0xA3)
                return false;
        }
    }
    return true;
}

// Caret and anchor start at the end of the initial text, so the first typing appends.
EditableText::EditableText(std::string text, bool multiline) : text_(std::move(text)), multiline_(multiline) {
    anchor_ = caret_ = text_.size();
}

// The substring between the ordered ends; empty when the caret is bare.
std::string EditableText::selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

// History is dropped only when the text really differs, so setting the same string again keeps
// undo. select re-applies the old offsets, clamped and snapped to the new text: a caret at 10 in a
// new 4-byte text becomes 4.
void EditableText::setText(std::string text) {
    if (text != text_) {
        undoStack_.clear();
        redoStack_.clear();
    }
    text_ = std::move(text);
    select(anchor_, caret_);
}

// Offsets are restored as stored, without snapping. The group is closed so that the first edit
// after an undo starts its own group.
void EditableText::restore(const Snapshot& snapshot) {
    text_ = snapshot.text;
    anchor_ = snapshot.anchor;
    caret_ = snapshot.caret;
    undoGroupOpen_ = false;
}

// The current state goes onto the redo stack before restoring, so redo can come back here. Each
// stored snapshot is the state before a whole group, so one undo reverts the whole group.
bool EditableText::undo() {
    if (undoStack_.empty())
        return false;
    redoStack_.push_back(snapshot());
    restore(undoStack_.back());
    undoStack_.pop_back();
    return true;
}

// Mirror of undo: the current state moves to the undo stack, then the newest redo snapshot is
// restored.
bool EditableText::redo() {
    if (redoStack_.empty())
        return false;
    undoStack_.push_back(snapshot());
    restore(redoStack_.back());
    redoStack_.pop_back();
    return true;
}

// An edit that left the text unchanged, such as Backspace at offset 0, records nothing and reports
// only a selection change. Otherwise `before` is pushed unless the edit continues the open group:
// same kind, not other, and within undoGroupingPause of the last edit. Example: typing at 0.0 s
// pushes, at 0.6 s joins, at 1.8 s pushes again. Every recorded edit clears redo.
TextEditResult EditableText::recordEdit(const Snapshot& before, EditKind kind) {
    if (text_ == before.text)
        return TextEditResult::selectionChanged;
    const double now = dispatch::toSeconds(dispatch::ContinuousClock::now().sinceEpoch);
    const bool joinsGroup = undoGroupOpen_ && kind == lastEditKind_ && kind != EditKind::other &&
                            now - lastEditTime_ < undoGroupingPause;
    if (!joinsGroup)
        undoStack_.push_back(before);
    redoStack_.clear();
    // Cut and paste (other) never leave a group open, so the next edit of any kind pushes its own
    // snapshot.
    undoGroupOpen_ = kind != EditKind::other;
    lastEditKind_ = kind;
    lastEditTime_ = now;
    return TextEditResult::textChanged;
}

// Clamps to the text, then snaps down to a grapheme boundary, so the caret never splits a
// multi-byte character.
std::size_t EditableText::boundaryAtOrBefore(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const Boundaries characters(text_, BreakKind::character);
    return characters.isBoundary(offset) ? offset : characters.preceding(offset);
}

// Each end is snapped on its own. Closing the group means typing after a click starts a new undo
// group.
void EditableText::select(std::size_t anchor, std::size_t caret) {
    undoGroupOpen_ = false;
    anchor_ = boundaryAtOrBefore(anchor);
    caret_ = boundaryAtOrBefore(caret);
}

// Without extend the anchor follows the caret and the selection collapses.
void EditableText::moveCaret(std::size_t offset, bool extend) {
    const std::size_t caret = boundaryAtOrBefore(offset);
    undoGroupOpen_ = false;
    caret_ = caret;
    if (!extend)
        anchor_ = caret;
}

// 0 and the text size are always boundaries, so no snapping is needed.
void EditableText::selectAll() {
    undoGroupOpen_ = false;
    anchor_ = 0;
    caret_ = text_.size();
}

// Selects the whole word-iterator segment holding `offset`, so a click in spaces selects the run
// of spaces. In "hi there", offsets 5 and 8 both resolve to start 3, and following(3) is 8, which
// selects "there".
void EditableText::selectWord(std::size_t offset) {
    offset = std::min(offset, text_.size());
    if (text_.empty())
        return select(0, 0);
    const Boundaries words(text_, BreakKind::word);
    // The segment containing `offset`; at the very end, the one before it.
    const std::size_t inside = offset == text_.size() ? words.preceding(offset) : offset;
    const std::size_t start = words.isBoundary(inside) ? inside : words.preceding(inside);
    const std::size_t end = words.following(start);
    select(start, end);
}

// At offset 0 this returns 0.
std::size_t EditableText::previousCharacter(std::size_t offset) const {
    return Boundaries(text_, BreakKind::character).preceding(std::min(offset, text_.size()));
}

// following clamps offsets past the end to the text size.
std::size_t EditableText::nextCharacter(std::size_t offset) const {
    return Boundaries(text_, BreakKind::character).following(offset);
}

// Each step goes to the previous segment start and stops at one that begins with a word character.
// In "foo, bar" from 5: 4 is a space, 3 is a comma, 0 is 'f', so the result is 0.
std::size_t EditableText::previousWord(std::size_t offset) const {
    // Skip back over what is not a word, then to the start of the word before.
    const Boundaries words(text_, BreakKind::word);
    std::size_t at = std::min(offset, text_.size());
    while (at > 0) {
        const std::size_t start = words.preceding(at);
        if (isWordCharacterAt(text_, start))
            return start;
        at = start;
    }
    return 0;
}

// Returns the end of the first segment at or after `offset` that starts with a word character. In
// "foo, bar" from 3 it passes the comma and the space and returns 8.
std::size_t EditableText::nextWord(std::size_t offset) const {
    const Boundaries words(text_, BreakKind::word);
    std::size_t at = std::min(offset, text_.size());
    while (at < text_.size()) {
        const std::size_t end = words.following(at);
        if (isWordCharacterAt(text_, at))
            return end;
        at = end;
    }
    return text_.size();
}

// The search starts at the byte before `offset`, so a caret just after a newline stays at that
// line's start. In "ab\ncd", offsets 3 and 4 both give 3.
std::size_t EditableText::lineStart(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const std::size_t newline = offset == 0 ? std::string::npos : text_.rfind('\n', offset - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

// A caret sitting on a newline is already at its line's end: offset 2 in "ab\ncd" gives 2. With no
// newline after the offset, the text size is returned.
std::size_t EditableText::lineEnd(std::size_t offset) const {
    const std::size_t newline = text_.find('\n', std::min(offset, text_.size()));
    return newline == std::string::npos ? text_.size() : newline;
}

// Callers pass boundary offsets with from not after to.
void EditableText::erase(std::size_t from, std::size_t to) {
    text_.erase(from, to - from);
    anchor_ = caret_ = from;
}

// Replaces the ordered selection and puts the caret after the inserted bytes: selection [2,5)
// replaced by "xy" leaves the caret at 4.
void EditableText::insert(std::string_view insertion) {
    const std::string added = multiline_ ? std::string(insertion) : singleLine(insertion);
    const std::size_t start = selectionStart();
    text_.replace(start, selectionEnd() - start, added);
    anchor_ = caret_ = start + added.size();
}

// A selection is removed whole; otherwise one grapheme before the caret is removed. At 0 nothing
// changes, and recordEdit reports only a selection change.
void EditableText::deleteBackward() {
    if (hasSelection())
        return erase(selectionStart(), selectionEnd());
    if (caret_ > 0)
        erase(previousCharacter(caret_), caret_);
}

void EditableText::deleteForward() {
    if (hasSelection())
        return erase(selectionStart(), selectionEnd());
    if (caret_ < text_.size())
        erase(caret_, nextCharacter(caret_));
}

// Precedence is Command (line edge), then Option (word), then collapsing a selection to its edge,
// then one grapheme. The result is always selectionChanged, even when the caret did not move.
TextEditResult EditableText::moveHorizontally(bool forward, ModifierFlags modifiers) {
    const bool extend = modifiers.contains(ModifierFlags::shift());
    std::size_t target;
    if (modifiers.contains(ModifierFlags::command()))
        target = forward ? lineEnd(caret_) : lineStart(caret_);
    else if (modifiers.contains(ModifierFlags::option()))
        target = forward ? nextWord(caret_) : previousWord(caret_);
    else if (hasSelection() && !extend)
        target = forward ? selectionEnd() : selectionStart(); // a bare arrow collapses the selection
    else
        target = forward ? nextCharacter(caret_) : previousCharacter(caret_);
    moveCaret(target, extend);
    return TextEditResult::selectionChanged;
}

// A single ASCII character typed without modifiers decides the letter, with upper case lowered
// ('Z' gives 'z'); a non-letter such as '/' is returned as is. Only otherwise does the key code
// pick one of the five letters, and 0 matches no shortcut.
char commandLetter(const KeyEvent& event) {
    const std::string& typed = event.charactersIgnoringModifiers;
    if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) < 0x80) {
        const char c = typed[0];
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    switch (event.keyCode) {
    case keycode::a:
        return 'a';
    case keycode::c:
        return 'c';
    case keycode::v:
        return 'v';
    case keycode::x:
        return 'x';
    case keycode::z:
        return 'z';
    default:
        return 0;
    }
}

// Key-downs act, repeats included. The snapshot is taken before any change so that recordEdit can
// push it. Editing keys are matched by key code first, so they win over Command shortcuts.
TextEditResult EditableText::handleKey(const KeyEvent& event) {
    if (event.kind != KeyEvent::Kind::down)
        return TextEditResult::ignored;
    const ModifierFlags modifiers = event.modifiers;
    const bool command = modifiers.contains(ModifierFlags::command());
    const bool extend = modifiers.contains(ModifierFlags::shift());
    const Snapshot before = snapshot();

    switch (event.keyCode) {
    // With a selection, the selection is removed whatever the modifiers. All of these variants
    // count as deleting for undo grouping.
    case keycode::deleteKey:
        if (hasSelection())
            deleteBackward();
        else if (command)
            erase(lineStart(caret_), caret_);
        else if (modifiers.contains(ModifierFlags::option()))
            erase(previousWord(caret_), caret_);
        else
            deleteBackward();
        return recordEdit(before, EditKind::deleting);
    case keycode::forwardDelete:
        deleteForward();
        return recordEdit(before, EditKind::deleting);
    case keycode::leftArrow:
        return moveHorizontally(false, modifiers);
    case keycode::rightArrow:
        return moveHorizontally(true, modifiers);
    case keycode::upArrow:
    // Outside multi-line text, or with Command, Up and Down jump to the text's start or end,
    // extending with Shift.
    case keycode::downArrow: {
        const bool up = event.keyCode == keycode::upArrow;
        if (multiline_ && !command)
            return up ? TextEditResult::lineUp : TextEditResult::lineDown;
        moveCaret(up ? 0 : text_.size(), extend);
        return TextEditResult::selectionChanged;
    }
    case keycode::home:
        moveCaret(lineStart(caret_), extend);
        return TextEditResult::selectionChanged;
    case keycode::end:
        moveCaret(lineEnd(caret_), extend);
        return TextEditResult::selectionChanged;
    // One-line text submits without changing the text. Multi-line text inserts a newline, grouped
    // with typing.
    case keycode::returnKey:
    case keycode::keypadEnter:
        if (!multiline_)
            return TextEditResult::submit;
        insert("\n");
        return recordEdit(before, EditKind::typing);
    case keycode::escape:
        return TextEditResult::cancel;
    // Tab is returned as ignored, which lets it go on to the caller.
    case keycode::tab:
        return TextEditResult::ignored;
    default:
        break;
    }

    // Every Command combination returns from this branch, so none of them ever inserts text.
    if (command) {
        switch (commandLetter(event)) {
        case 'a':
            selectAll();
            return TextEditResult::selectionChanged;
        case 'c':
            if (hasSelection())
                Clipboard::setText(selectedText());
            return TextEditResult::handled;
        case 'x':
            // Cut with no selection leaves the clipboard untouched. A cut is an undo group of its
            // own.
            if (!hasSelection())
                return TextEditResult::handled;
            Clipboard::setText(selectedText());
            deleteBackward();
            return recordEdit(before, EditKind::other);
        case 'v': {
            const std::string pasted = Clipboard::text();
            // An empty clipboard changes nothing. insert turns line breaks into spaces in one-line
            // text.
            if (pasted.empty())
                return TextEditResult::handled;
            insert(pasted);
            return recordEdit(before, EditKind::other);
        }
        case 'z': {
            // Shift turns undo into redo. textChanged is returned only when a group existed.
            const bool done = extend ? redo() : undo();
            return done ? TextEditResult::textChanged : TextEditResult::handled;
        }
        default:
            return TextEditResult::ignored; // other shortcuts belong to menus and windows
        }
    }
    // Control-modified keys and non-text characters are ignored; characters typed with Option are
    // inserted.
    if (modifiers.contains(ModifierFlags::control()) || !isTypedText(event.characters))
        return TextEditResult::ignored;
    insert(event.characters);
    return recordEdit(before, EditKind::typing);
}

} // namespace ui
