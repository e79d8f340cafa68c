/*
 * Runs a view tree in a headless ViewHost for tests. The constructor turns on virtual time and a
 * fallback text engine when neither is active. Each call that changes state ends in `flush`, which
 * alternates between the main run loop and pending host updates. Lookups walk the element tree
 * depth first and take the first match in view order. The fallback engine measures text with a
 * fixed advance per character and greedy wrapping at spaces.
 */
#include "platform/views/core/TestHost.h"

#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"

#include <sstream>

namespace ui {

// ---- fallback text engine ----------------------------------------------------------------------

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so a two-byte "é" counts as
// one.
std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Only the space character separates words; runs of spaces give no empty words, and tabs stay
// inside words.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    for (char c : line) {
        if (c == ' ') {
            if (!current.empty())
                words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

} // namespace

TextLayoutRef FallbackTextEngine::layout(const TextRequest& request) {
    // At 13 points with no kerning the advance is 7 and a line is 15.6 high.
    const CGFloat advance = request.font.pointSize * 7.0 / 13.0 + request.kerning;
    const CGFloat lineHeight = request.font.pointSize * 1.2;
    const CGFloat maxWidth = request.maxWidth;
    std::vector<std::size_t> lines; // characters per line

    std::istringstream paragraphs(request.text);
    std::string paragraph;
    // Each newline-separated paragraph starts a new line, and an empty paragraph still adds a line
    // of zero characters.
    while (std::getline(paragraphs, paragraph)) {
        std::size_t current = 0;
        bool empty = true;
        for (const std::string& word : splitWords(paragraph)) {
            std::size_t length = codePoints(word);
            const std::size_t withSpace = empty ? length : current + 1 + length;
            // The first word of a line is always taken, even when it is too wide; any other word
            // must fit together with its separating space. With advance 7 and maxWidth 70, a
            // 6-character line plus a 4-character word needs 11 × 7 = 77, so the line closes at 6.
            if (empty || static_cast<CGFloat>(withSpace) * advance <= maxWidth) {
                current = withSpace;
                empty = false;
            } else {
                lines.push_back(current);
                current = length;
            }
            // A word longer than the line breaks between characters.
            while (static_cast<CGFloat>(current) * advance > maxWidth && maxWidth >= advance) {
                const auto fit = static_cast<std::size_t>(maxWidth / advance);
                lines.push_back(fit);
                current -= fit;
            }
        }
        lines.push_back(current);
    }
    // Empty text still measures as one line of zero width.
    if (lines.empty())
        lines.push_back(0);

    auto result = std::make_shared<TextLayout>();
    result->request = request;
    std::size_t count = lines.size();
    // A lineLimit of zero or less means no limit.
    if (request.lineLimit > 0 && count > static_cast<std::size_t>(request.lineLimit)) {
        count = static_cast<std::size_t>(request.lineLimit);
        result->truncated = true;
    }
    CGFloat width = 0;
    for (std::size_t i = 0; i < count; ++i)
        width = std::max(width, static_cast<CGFloat>(lines[i]) * advance);
    // An infinite maxWidth keeps the widest line; a finite one clamps the width to it, never below
    // 0.
    if (std::isfinite(maxWidth))
        width = std::min(width, std::max<CGFloat>(maxWidth, 0));
    result->lineCount = static_cast<int>(count);
    // `count` is at least 1 here, so `count - 1` cannot wrap. Two lines at 13 points with
    // lineSpacing 2 give 2 × 15.6 + 2 = 33.2.
    result->size = {width, static_cast<CGFloat>(count) * lineHeight +
                               static_cast<CGFloat>(count - 1) * request.lineSpacing};
    result->firstBaseline = request.font.pointSize;
    // The last baseline lies one point size below the top of the last line: 33.2 − 15.6 + 13 =
    // 30.6.
    result->lastBaseline = result->size.height - lineHeight + request.font.pointSize;
    return result;
}

// ---- harness ---------------------------------------------------------------------------------

TestHost::TestHost(View root, Size size) {
    // The scope is created only when the clock is not already virtual, and it lives as long as the
    // harness.
    if (!dispatch::ContinuousClock::isVirtual())
        virtualTime_ = std::make_unique<dispatch::VirtualTimeScope>();
    if (!textEngine())
        setTextEngine(std::make_shared<FallbackTextEngine>());
    host_.setSize(size);
    host_.setRoot(std::move(root));
    flush();
}

TestHost::~TestHost() = default;

void TestHost::setRoot(View root) {
    host_.setRoot(std::move(root));
    flush();
}

void TestHost::resize(Size size) {
    host_.setSize(size);
    flush();
}

void TestHost::flush() {
    // Runs at most 16 rounds, because updates can queue work and work can request updates. It
    // stops early once the run loop ran nothing and no update is pending.
    for (int i = 0; i < 16; ++i) {
        const bool ran = dispatch::RunLoop::main().runUntilIdle();
        if (host_.needsUpdate())
            host_.update();
        else if (!ran)
            break;
    }
}

void TestHost::advance(double seconds) {
    dispatch::ContinuousClock::advance(dispatch::seconds(seconds));
    flush();
}

const DisplayList& TestHost::displayList() {
    flush();
    return host_.displayList();
}

namespace {
void collect(Element* e, const std::function<bool(const Element&)>& predicate, std::vector<Element*>& out) {
    if (predicate(*e))
        out.push_back(e);
    for (const auto& c : e->children())
        collect(c.get(), predicate, out);
}
} // namespace

std::vector<Element*> TestHost::findAll(const std::function<bool(const Element&)>& predicate) const {
    std::vector<Element*> out;
    if (root())
        collect(root(), predicate, out);
    return out;
}

Element* TestHost::find(const std::function<bool(const Element&)>& predicate) const {
    auto all = findAll(predicate);
    return all.empty() ? nullptr : all.front();
}

Element* TestHost::findText(const std::string& text) const {
    return find([&](const Element& e) { return e.node().text() == text; });
}

Element* TestHost::findSymbol(const std::string& name) const {
    return find([&](const Element& e) { return e.node().symbolName() == name; });
}

Element* TestHost::findIdentifier(const std::string& identifier) const {
    return find([&](const Element& e) { return e.node().accessibilityIdentifier() == identifier; });
}

std::vector<Element*> TestHost::findAllOfType(const std::type_info& type) const {
    return findAll([&](const Element& e) {
        const ViewNode& node = e.node();
        // Matches either the view type the node reports (a component) or the dynamic class of the
        // node itself.
        return node.viewType() == std::type_index(type) || std::type_index(typeid(node)) == std::type_index(type);
    });
}

std::vector<dl::Command> TestHost::commandsOf(const Element* element) {
    const DisplayList& list = displayList();
    if (!element)
        return {};
    // Returns nothing for an empty range or one reaching past the end of the current list.
    const auto [first, last] = element->drawnCommands();
    if (first >= last || last > list.commands.size())
        return {};
    return {list.commands.begin() + static_cast<std::ptrdiff_t>(first),
            list.commands.begin() + static_cast<std::ptrdiff_t>(last)};
}

std::string TestHost::dump() const {
    return root() ? root()->debugDescription() : "<empty>";
}

Point TestHost::center(const Element* element) {
    // A null element maps to (-1, -1).
    return element ? Point{element->frame().midX(), element->frame().midY()} : Point{-1, -1};
}

void TestHost::moveMouse(Point location) {
    host_.sendPointerEvent({.kind = PointerEvent::Kind::moved, .location = location});
    flush();
}

// Down, drag and up do not flush on their own, so a test can compose sequences; click and drag
// flush afterwards.
void TestHost::mouseDown(Point location, int clickCount, ModifierFlags modifiers) {
    host_.sendPointerEvent({.kind = PointerEvent::Kind::down,
                            .location = location,
                            .clickCount = clickCount,
                            .modifiers = modifiers});
}

void TestHost::mouseDrag(Point location) {
    host_.sendPointerEvent({.kind = PointerEvent::Kind::dragged, .location = location});
}

void TestHost::mouseUp(Point location, int clickCount, ModifierFlags modifiers) {
    host_.sendPointerEvent({.kind = PointerEvent::Kind::up,
                            .location = location,
                            .clickCount = clickCount,
                            .modifiers = modifiers});
}

void TestHost::click(Point location, int clickCount, ModifierFlags modifiers) {
    moveMouse(location);
    mouseDown(location, clickCount, modifiers);
    mouseUp(location, clickCount, modifiers);
    flush();
}

void TestHost::click(const Element* element, int clickCount) {
    click(center(element), clickCount);
}

void TestHost::hover(const Element* element) {
    moveMouse(center(element));
}

void TestHost::drag(Point from, Point to, int steps) {
    moveMouse(from);
    mouseDown(from);
    // Drag points are even steps ending exactly at `to`; four steps from x 0 to 40 land at 10, 20,
    // 30 and 40.
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        mouseDrag({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        flush();
    }
    mouseUp(to);
    flush();
}

void TestHost::scroll(Point at, CGFloat dx, CGFloat dy, bool precise) {
    host_.sendPointerEvent({.kind = PointerEvent::Kind::scroll,
                            .location = at,
                            .scrollDelta = {dx, dy},
                            .hasPreciseScrollingDeltas = precise});
    flush();
}

bool TestHost::key(std::uint16_t keyCode, std::string characters, ModifierFlags modifiers) {
    // The same string serves as both the characters and the characters ignoring modifiers.
    KeyEvent event{.kind = KeyEvent::Kind::down,
                   .keyCode = keyCode,
                   .characters = characters,
                   .charactersIgnoringModifiers = characters,
                   .modifiers = modifiers};
    // Only the key-down result is reported; the key-up result is ignored.
    const bool handled = host_.sendKeyEvent(event);
    event.kind = KeyEvent::Kind::up;
    host_.sendKeyEvent(event);
    flush();
    return handled;
}

} // namespace ui
