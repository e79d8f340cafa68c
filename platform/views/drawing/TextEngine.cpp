/*
 * Keeps the process-wide text engine and a counter of stale-measurement events, and gives
 * TextEngine default caret geometry. The defaults split the request's text into lines at each '\n'
 * and give every line the same height, derived from the layout's height and line spacing. They
 * find x positions by laying prefixes out again through the engine's own `layout`, with no width
 * or line limit. caretRect maps a byte offset to a line and an x; offsetAtPoint goes the other
 * way, walking the UTF-8 characters of the row the point falls in.
 */
#include "platform/views/drawing/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {
std::shared_ptr<TextEngine>& installedEngine() {
    static std::shared_ptr<TextEngine> engine;
    return engine;
}

// Advanced only by settleTextMeasurements when the engine reports wrong measurements.
unsigned measurementGeneration = 0; // main thread only

// Continuation bytes have the form 10xxxxxx, so offsetAtPoint never stops inside a multi-byte
// character.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

struct LineSpan {
    std::size_t start, end;
};

// Half-open spans with the newline excluded, and always at least one: "ab\ncd" gives {0,2},{3,5};
// "ab\n" ends with the empty {3,3}; "" gives {0,0}.
std::vector<LineSpan> paragraphLines(const std::string& text) {
    std::vector<LineSpan> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({start, text.size()});
            return lines;
        }
        lines.push_back({start, newline});
        start = newline + 1;
    }
}

// Same font and styling as `layout`, but as one unwrapped run; a null layout counts as width 0.
CGFloat measuredWidth(TextEngine& engine, const TextLayout& layout, std::string text) {
    TextRequest request = layout.request;
    request.text = std::move(text);
    request.maxWidth = infinity;
    request.lineLimit = 0;
    const TextLayoutRef measured = engine.layout(request);
    return measured ? measured->size.width : 0;
}

CGFloat prefixWidth(TextEngine& engine, const TextLayout& layout, std::size_t from, std::size_t to) {
    if (to <= from)
        return 0;
    // A letter after the prefix keeps trailing spaces measured (engines may drop them at a line end).
    const std::string prefix = layout.request.text.substr(from, to - from);
    // The width of "x" alone is subtracted, leaving only the prefix's width.
    return measuredWidth(engine, layout, prefix + "x") - measuredWidth(engine, layout, "x");
}

CGFloat lineHeightOf(const TextLayout& layout, std::size_t lineCount) {
    if (lineCount == 0)
        return layout.size.height;
    // Example: height 50, spacing 5, 3 lines gives (50 - 10) / 3 ≈ 13.3; spacing larger than the
    // height clamps to 0.
    return std::max<CGFloat>(0, (layout.size.height - layout.request.lineSpacing * CGFloat(lineCount - 1)) /
                                    CGFloat(lineCount));
}

} // namespace

void setTextEngine(std::shared_ptr<TextEngine> engine) {
    installedEngine() = std::move(engine);
}
TextEngine* textEngine() {
    return installedEngine().get();
}

bool settleTextMeasurements() {
    TextEngine* engine = textEngine();
    if (!engine || !engine->settleMeasurements())
        return false;
    ++measurementGeneration;
    return true;
}

unsigned textMeasurementGeneration() {
    return measurementGeneration;
}

Rect TextEngine::caretRect(const TextLayout& layout, std::size_t offset) {
    const std::string& text = layout.request.text;
    offset = std::min(offset, text.size());
    const std::vector<LineSpan> lines = paragraphLines(text);
    const CGFloat lineHeight = lineHeightOf(layout, lines.size());
    std::size_t index = 0;
    while (index + 1 < lines.size() && offset > lines[index].end)
        ++index;
    const CGFloat x = prefixWidth(*this, layout, lines[index].start, offset);
    const CGFloat y = CGFloat(index) * (lineHeight + layout.request.lineSpacing);
    return {x, y, 0, lineHeight};
}

std::size_t TextEngine::offsetAtPoint(const TextLayout& layout, Point point) {
    const std::string& text = layout.request.text;
    const std::vector<LineSpan> lines = paragraphLines(text);
    const CGFloat lineHeight = lineHeightOf(layout, lines.size());
    const CGFloat pitch = lineHeight + layout.request.lineSpacing;
    // With zero pitch every point is row 0; rows above or below the text clamp to the first or
    // last line.
    const auto row = pitch > 0 ? static_cast<long>(std::floor(point.y / pitch)) : 0;
    const LineSpan line = lines[std::clamp<long>(row, 0, static_cast<long>(lines.size()) - 1)];
    // Walk the line's characters; the caret goes to the nearer edge of the character hit.
    CGFloat previousX = 0;
    std::size_t previous = line.start;
    for (std::size_t at = line.start; at < line.end;) {
        std::size_t next = at + 1;
        while (next < line.end && isContinuationByte(text[next]))
            ++next;
        const CGFloat x = prefixWidth(*this, layout, line.start, next);
        if (point.x < x)
            return point.x - previousX < x - point.x ? previous : next;
        previous = next;
        previousX = x;
        at = next;
    }
    // Points right of the last character put the caret at the line's end.
    return line.end;
}

} // namespace ui
