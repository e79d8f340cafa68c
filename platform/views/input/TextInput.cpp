#include "platform/views/input/TextInput.h"

#include "platform/views/core/ControlActiveState.h"
#include "platform/views/core/Primitive.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/EditableText.h"
#include "platform/views/input/SubmitAction.h"

#include "platform/dispatch/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {
namespace {

constexpr CGFloat caretWidth = 1;
/// The caret blinks at the platform's rate: shown for this long, then hidden as long. Each
/// keystroke, click or caret move shows it again for a whole period, so it stays solid while
/// the user types and resumes blinking once typing pauses.
constexpr double caretBlinkSeconds = 0.5;
/// How much of the accent colour the selection shows in the key window. Elsewhere it is grey,
/// as the platform shows a selection the keys do not reach.
constexpr double selectionOpacity = 0.3;
constexpr double selectionGreyOpacity = 0.25; // of mid grey: about 0.87 over white
constexpr CGFloat markedUnderlineWidth = 1;

class StringSource final : public TextInputSource {
  public:
    explicit StringSource(Binding<std::string> text) : text_(std::move(text)) {}
    std::string currentText() const override { return text_.get(); }
    void edited(const std::string& text) const override { text_.set(text); }
    void commit(const std::string& text) const override {
        if (text_.get() != text)
            text_.set(text);
    }

  private:
    Binding<std::string> text_;
};

TextLayoutRef layoutText(const std::string& text, CGFloat maxWidth, const EnvironmentValues& environment) {
    TextEngine* engine = textEngine();
    if (!engine)
        return nullptr;
    TextContent content;
    content.string = text;
    TextRequest request = TextNode(content).request(maxWidth, environment);
    request.lineLimit = 0;
    request.text = text; // typed text is shown as typed, whatever the text case around it
    return engine->layout(request);
}

// The editor state of one input, kept on its element across rebuilds.
class TextInputHandler final : public InputHandler {
  public:
    TextInputOptions options;
    EditableText edit;
    bool focused = false;
    bool editedSinceFocus = false; // typed text not yet committed
    CGFloat scrollX = 0;           // one-line inputs: how far the text is scrolled left
    std::optional<TextSelection> lastSelection;
    double caretShownAt = 0; // when the caret last moved (its blink starts over)
    bool blinkScheduled = false;
    bool drawnInKeyWindow = true; // whether the last drawing was in the key window
    /// An input method's composition, shown in place of the selection until it commits.
    std::optional<MarkedText> marked;

    static double now() { return dispatch::toSeconds(dispatch::ContinuousClock::now().sinceEpoch); }

    bool caretVisible() const {
        return std::fmod(now() - caretShownAt, 2 * caretBlinkSeconds) < caretBlinkSeconds;
    }

    /// Asks for a drawing when the caret next appears or disappears.
    void scheduleBlink(const Element& element) {
        if (blinkScheduled || !element.host())
            return;
        blinkScheduled = true;
        const double phase = std::fmod(now() - caretShownAt, caretBlinkSeconds);
        std::weak_ptr<const Element> weak = element.weak_from_this();
        dispatch::DispatchQueue::main().asyncAfter(dispatch::seconds(caretBlinkSeconds - phase), [weak] {
            auto e = weak.lock();
            auto* input = e ? dynamic_cast<TextInputHandler*>(e->handler()) : nullptr;
            if (!input)
                return;
            input->blinkScheduled = false;
            if (input->focused && e->isMounted() && e->host())
                e->host()->setNeedsDisplay();
        });
    }

    // ---- the text and its geometry --------------------------------------------------------------

    /// The text as shown: the edited text with the composition in place of its selection.
    std::string shownText() const {
        if (!marked)
            return edit.text();
        const std::string& text = edit.text();
        return text.substr(0, edit.selectionStart()) + marked->text + text.substr(edit.selectionEnd());
    }

    /// Where the caret shows in `shownText()`: inside a composition, at the input method's caret.
    std::size_t shownCaret() const {
        if (!marked)
            return edit.caret();
        return edit.selectionStart() + std::min(marked->selectionStart, marked->text.size());
    }

    /// The composition's byte range in `shownText()`.
    std::pair<std::size_t, std::size_t> markedRange() const {
        const std::size_t start = edit.selectionStart();
        return {start, start + (marked ? marked->text.size() : 0)};
    }

    void adoptSource() {
        if (!options.source)
            return;
        // While the user types into a value input, the typed text stays until it is committed.
        if (focused && editedSinceFocus)
            return;
        const std::string current = options.source->currentText();
        if (current != edit.text())
            edit.setText(current);
    }

    void adoptSelection() {
        if (!options.selection)
            return;
        const std::optional<TextSelection> wanted = options.selection->get();
        if (wanted && wanted != lastSelection)
            edit.select(wanted->anchor, wanted->caret);
        lastSelection = wanted;
    }

    void publishSelection() {
        if (!options.selection)
            return;
        const TextSelection now{edit.anchor(), edit.caret()};
        if (lastSelection == now)
            return;
        lastSelection = now;
        options.selection->set(now);
    }

    CGFloat wrapWidth(const Rect& frame) const { return options.multiline ? frame.width() : infinity; }

    TextLayoutRef layout(const Rect& frame, const EnvironmentValues& environment) const {
        return layoutText(shownText(), wrapWidth(frame), environment);
    }

    /// Where the text's top-left corner goes: one-line text is centred vertically and scrolled.
    Point textOrigin(const Rect& frame, const TextLayout& layout) const {
        if (options.multiline)
            return frame.origin;
        const CGFloat lineHeight = lineHeightOf(layout);
        return {frame.minX() - scrollX, frame.minY() + (frame.height() - lineHeight) / 2};
    }

    static CGFloat lineHeightOf(const TextLayout& layout) {
        TextEngine* engine = textEngine();
        return engine ? engine->caretRect(layout, 0).height() : layout.size.height;
    }

    std::size_t offsetAt(Point location, Element& element) const {
        TextEngine* engine = textEngine();
        const Rect frame = element.frame();
        const TextLayoutRef laid = layout(frame, element.environment());
        if (!engine || !laid)
            return 0;
        const Point origin = textOrigin(frame, *laid);
        return engine->offsetAtPoint(*laid, {location.x - origin.x, location.y - origin.y});
    }

    /// Scrolls one-line text so that the caret shows.
    void keepCaretVisible(const Rect& frame, const TextLayout& layout) {
        if (options.multiline)
            return;
        TextEngine* engine = textEngine();
        if (!engine)
            return;
        const CGFloat caretX = engine->caretRect(layout, shownCaret()).minX();
        const CGFloat visible = std::max<CGFloat>(0, frame.width() - caretWidth);
        if (caretX - scrollX > visible)
            scrollX = caretX - visible;
        if (caretX < scrollX)
            scrollX = caretX;
        scrollX = std::clamp<CGFloat>(scrollX, 0,
                                      std::max<CGFloat>(0, layout.size.width + caretWidth - frame.width()));
    }

    void changed(Element& element) {
        caretShownAt = now();
        publishSelection();
        element.setNeedsLayout();
    }

    // ---- editing ---------------------------------------------------------------------------------

    void commit() {
        if (!options.source)
            return;
        if (editedSinceFocus)
            options.source->commit(edit.text());
        editedSinceFocus = false;
        adoptSource();
    }

    bool acceptsFocus() const override { return true; }

    void focusChanged(bool isFocused, Element& element) override {
        if (isFocused == focused)
            return;
        if (isFocused) {
            focused = true;
            adoptSource();
            // Focus that arrives without a click (from state, or the keyboard) selects it all; a
            // click places the caret right after.
            edit.selectAll();
        } else {
            marked.reset();
            commit();
            focused = false;
            edit.moveCaret(edit.text().size(), false);
            scrollX = 0;
        }
        changed(element);
    }

    bool pointerDown(const PointerEvent& event, Element& element) override {
        if (event.button != PointerButton::left)
            return false;
        const std::size_t offset = offsetAt(event.location, element);
        if (event.clickCount >= 3)
            edit.selectAll();
        else if (event.clickCount == 2)
            edit.selectWord(offset);
        else
            edit.moveCaret(offset, event.modifiers.contains(ModifierFlags::shift()));
        changed(element);
        return true;
    }

    void pointerDragged(const PointerEvent& event, Element& element) override {
        edit.moveCaret(offsetAt(event.location, element), true);
        changed(element);
    }

    void moveVertically(bool up, bool extend, Element& element) {
        TextEngine* engine = textEngine();
        const TextLayoutRef laid = layout(element.frame(), element.environment());
        if (!engine || !laid)
            return;
        const Rect caret = engine->caretRect(*laid, edit.caret());
        const CGFloat targetY = up ? caret.minY() - caret.height() / 2 : caret.maxY() + caret.height() / 2;
        std::size_t target;
        if (targetY < 0)
            target = 0;
        else if (targetY > laid->size.height)
            target = edit.text().size();
        else
            target = engine->offsetAtPoint(*laid, {caret.minX(), targetY});
        edit.moveCaret(target, extend);
    }

    bool setMarkedText(const MarkedText& composition, Element& element) override {
        if (!focused)
            return false;
        if (composition.text.empty())
            marked.reset();
        else
            marked = composition;
        changed(element);
        return true;
    }

    std::optional<Rect> textInputCaretRect(const Element& element) const override {
        TextEngine* engine = textEngine();
        if (!focused || !engine)
            return std::nullopt;
        const Rect frame = element.frame();
        const TextLayoutRef laid = layout(frame, element.environment());
        if (!laid)
            return std::nullopt;
        const Point origin = textOrigin(frame, *laid);
        const Rect caret = engine->caretRect(*laid, shownCaret());
        return Rect{origin.x + caret.minX(), origin.y + caret.minY(), caretWidth, caret.height()};
    }

    bool keyEvent(const KeyEvent& event, Element& element) override {
        if (!focused || event.kind != KeyEvent::Kind::down)
            return false;
        // A key the input method lets through comes after its composition was committed (the
        // committed text arrives as typed text) or abandoned.
        if (marked) {
            marked.reset();
            element.setNeedsLayout();
        }
        switch (edit.handleKey(event)) {
        case TextEditResult::ignored:
            return false;
        case TextEditResult::handled:
            return true;
        case TextEditResult::selectionChanged:
            changed(element);
            return true;
        case TextEditResult::textChanged:
            editedSinceFocus = true;
            if (options.source)
                options.source->edited(edit.text());
            changed(element);
            return true;
        case TextEditResult::submit: {
            commit();
            edit.selectAll();
            changed(element);
            const EnvironmentValues environment = element.environment();
            runSubmitActions(environment);
            return true;
        }
        case TextEditResult::cancel:
            // Typed text that was not committed goes back to the value's own text; the key goes on
            // to the views around (a sheet may close on it).
            if (editedSinceFocus) {
                editedSinceFocus = false;
                adoptSource();
                edit.selectAll();
                changed(element);
            }
            return false;
        case TextEditResult::lineUp:
        case TextEditResult::lineDown:
            moveVertically(event.keyCode == keycode::upArrow,
                           event.modifiers.contains(ModifierFlags::shift()), element);
            changed(element);
            return true;
        }
        return false;
    }
};

std::vector<Rect> selectionRects(TextEngine& engine, const TextLayout& layout, std::size_t from,
                                 std::size_t to, CGFloat width) {
    const Rect start = engine.caretRect(layout, from);
    const Rect end = engine.caretRect(layout, to);
    if (std::abs(start.minY() - end.minY()) < 0.5)
        return {{start.minX(), start.minY(), end.minX() - start.minX(), start.height()}};
    std::vector<Rect> rects{
        {start.minX(), start.minY(), std::max<CGFloat>(0, width - start.minX()), start.height()}};
    if (end.minY() > start.maxY() + 0.5)
        rects.push_back({0, start.maxY(), width, end.minY() - start.maxY()});
    rects.push_back({0, end.minY(), end.minX(), end.height()});
    return rects;
}

class TextInputNode final : public Primitive {
  public:
    explicit TextInputNode(TextInputOptions options) : options_(std::move(options)) {}

    std::shared_ptr<InputHandler> makeHandler() const override {
        auto handler = std::make_shared<TextInputHandler>();
        handler->edit = EditableText({}, options_.multiline);
        return handler;
    }
    void updateHandler(InputHandler& handler) const override {
        auto& input = static_cast<TextInputHandler&>(handler);
        input.options = options_;
        input.adoptSource();
        input.adoptSelection();
    }

    Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const override {
        const EnvironmentValues& environment = context.environment();
        const auto* input = dynamic_cast<const TextInputHandler*>(context.element().handler());
        const std::string text =
            input ? input->shownText() : (options_.source ? options_.source->currentText() : "");
        const bool finiteWidth = proposal.width && std::isfinite(*proposal.width);
        const TextLayoutRef laid =
            layoutText(text, options_.multiline && finiteWidth ? *proposal.width : infinity, environment);
        const TextLayoutRef prompt = layoutText(options_.prompt.value_or(""), infinity, environment);
        const CGFloat lineHeight = laid ? TextInputHandler::lineHeightOf(*laid) : 0;
        CGFloat idealWidth =
            std::max(laid ? laid->size.width : 0, prompt ? prompt->size.width : 0) + caretWidth;
        const CGFloat width = finiteWidth ? std::max<CGFloat>(0, *proposal.width) : idealWidth;
        if (!options_.multiline)
            return {width, lineHeight};
        CGFloat height = std::max(lineHeight, laid ? laid->size.height : 0);
        if (proposal.height && std::isfinite(*proposal.height))
            height = std::max(height, *proposal.height);
        return {width, std::max(height, options_.minimumHeight)};
    }

    void draw(DrawContext& dc, Rect frame) const override {
        auto* input = dynamic_cast<TextInputHandler*>(dc.element().handler());
        TextEngine* engine = textEngine();
        if (!input || !engine)
            return;
        const EnvironmentValues& environment = dc.environment();
        const TextLayoutRef laid = input->layout(frame, environment);
        if (!laid)
            return;
        if (input->focused)
            input->keepCaretVisible(frame, *laid);
        const Point origin = input->textOrigin(frame, *laid);

        dc.add(dl::PushClip{Path::rect(frame.insetBy(-caretWidth, 0))});
        const EditableText& edit = input->edit;
        const bool composing = input->marked.has_value();
        const bool showsSelection = input->focused && edit.hasSelection() && !composing;
        const bool inKeyWindow = environment[env::controlActiveState] == ControlActiveState::key;
        if (showsSelection) {
            const Color colour = inKeyWindow ? Color::accentColor().opacity(selectionOpacity)
                                             : Color::white(0.5, selectionGreyOpacity);
            const Paint selection = resolvePaint(AnyShapeStyle(colour), frame, environment);
            for (const Rect& r :
                 selectionRects(*engine, *laid, edit.selectionStart(), edit.selectionEnd(), frame.width()))
                dc.add(dl::FillPath{Path::rect(r.offsetBy(origin.x, origin.y)), selection});
        }
        if (edit.text().empty() && !composing && options_.prompt && !options_.prompt->empty()) {
            if (const TextLayoutRef prompt =
                    layoutText(*options_.prompt, input->wrapWidth(frame), environment))
                dc.add(dl::DrawText{prompt, origin,
                                    resolvePaint(AnyShapeStyle::tertiary(), frame, environment)});
        } else if (!edit.text().empty() || composing) {
            dc.add(dl::DrawText{laid, origin, resolvePaint(AnyShapeStyle::foreground(), frame, environment)});
        }
        if (composing)
            drawMarkedUnderline(dc, *engine, *laid, *input, frame, origin);
        // Like the focus ring, the caret shows only in the key window, where the keys go; it
        // comes back shown, its blink begun anew, in the drawing where the window is key again.
        if (inKeyWindow && !std::exchange(input->drawnInKeyWindow, true))
            input->caretShownAt = TextInputHandler::now();
        input->drawnInKeyWindow = inKeyWindow;
        const bool showsCaret = inKeyWindow && input->focused && (!edit.hasSelection() || composing);
        if (showsCaret)
            input->scheduleBlink(dc.element());
        if (showsCaret && input->caretVisible()) {
            const Rect caret = engine->caretRect(*laid, input->shownCaret());
            dc.add(dl::FillPath{
                Path::rect({origin.x + caret.minX(), origin.y + caret.minY(), caretWidth, caret.height()}),
                resolvePaint(AnyShapeStyle::foreground(), frame, environment)});
        }
        dc.add(dl::Pop{});
    }

    /// The composition is underlined, as the platform marks text an input method has not
    /// committed: a line one point thick along the bottom of each of its line fragments.
    static void drawMarkedUnderline(DrawContext& dc, TextEngine& engine, const TextLayout& laid,
                                    const TextInputHandler& input, Rect frame, Point origin) {
        const auto [start, end] = input.markedRange();
        const Paint paint = resolvePaint(AnyShapeStyle::foreground(), frame, dc.environment());
        for (const Rect& r : selectionRects(engine, laid, start, end, frame.width()))
            dc.add(dl::FillPath{Path::rect({origin.x + r.minX(), origin.y + r.maxY() - markedUnderlineWidth,
                                            r.width(), markedUnderlineWidth}),
                                paint});
    }

    std::optional<std::string> text() const override {
        return options_.source ? std::optional(options_.source->currentText()) : std::nullopt;
    }
    std::string debugName() const override { return options_.multiline ? "TextEditor" : "TextField"; }

  private:
    TextInputOptions options_;
};

} // namespace

namespace detail {
std::string trimmedForParsing(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
} // namespace detail

std::shared_ptr<const TextInputSource> stringTextSource(Binding<std::string> text) {
    return std::make_shared<StringSource>(std::move(text));
}

View TextInput(TextInputOptions options) {
    return View::make<TextInputNode>(std::move(options));
}

std::optional<TextInputSnapshot> textInputSnapshot(const Element& element) {
    const auto* input = dynamic_cast<const TextInputHandler*>(element.handler());
    if (!input)
        return std::nullopt;
    return TextInputSnapshot{
        input->edit.text(), {input->edit.anchor(), input->edit.caret()}, input->focused, input->marked};
}

} // namespace ui
