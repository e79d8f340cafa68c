/*
 * Builds numeric-text content transitions and draws a change between two single-line texts as a
 * rolling counter. Each line is split into code points, and each character's leading x is measured
 * as the width of the text before it. Characters are paired from the end of the line: equal pairs
 * stay still, while the others slide vertically and cross-fade inside a clip.
 * drawNumericTextChange returns false and draws nothing when no engine is installed or either text
 * is not a single line.
 */
#include "platform/views/animation/ContentTransition.h"

#include "platform/views/core/Element.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ui {

ContentTransition ContentTransition::numericText(bool countsDown) {
    ContentTransition t(Kind::numericText);
    t.countsDown_ = countsDown;
    return t;
}

ContentTransition ContentTransition::numericText(double value) {
    ContentTransition t(Kind::numericText);
    t.value_ = value;
    return t;
}

// An explicit value counts down only against a known, larger previous value. Example: value 3
// after 5 gives true; with no previous value it gives false. Without an explicit value, the
// countsDown flag decides.
bool ContentTransition::countsDownFrom(std::optional<double> previousValue) const {
    if (kind_ != Kind::numericText)
        return false;
    if (!value_)
        return countsDown_;
    return previousValue && *value_ < *previousValue;
}

namespace {

/// The text split into characters (code points, each as its UTF-8 bytes).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; for example 0xC3 starts a 2-byte character. The
        // min below keeps a sequence cut off at the end within the string.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

/// One line of text as separate characters with their places along the line.
struct RolledLine {
    std::vector<std::string> glyphs;
    // Each entry is the measured width of the prefix before that character, so kerning with
    // earlier characters is included.
    std::vector<CGFloat> x; // leading edge of each character
    CGFloat width = 0;
    CGFloat height = 0;
};

std::optional<RolledLine> rollLine(TextEngine& engine, const TextRequest& request) {
    // Text with a newline cannot roll as one line.
    if (request.text.find('\n') != std::string::npos)
        return std::nullopt;
    RolledLine line;
    line.glyphs = characters(request.text);
    TextRequest measure = request;
    measure.maxWidth = infinity;
    // Unbounded width and no line limit measure each prefix as a single unwrapped line.
    measure.lineLimit = 0;
    std::string prefix;
    for (const std::string& glyph : line.glyphs) {
        measure.text = prefix;
        line.x.push_back(prefix.empty() ? 0 : engine.layout(measure)->size.width);
        prefix += glyph;
    }
    measure.text = request.text;
    const TextLayoutRef whole = engine.layout(measure);
    // The whole text must still lay out as one line, or the caller gets no line.
    if (!whole || whole->lineCount > 1)
        return std::nullopt;
    line.width = whole->size.width;
    line.height = whole->size.height;
    return line;
}

void drawGlyph(DrawContext& dc, TextEngine& engine, TextRequest request, const std::string& glyph,
               Point origin, double opacity, const Paint& paint) {
    if (opacity <= 0)
        return;
    request.text = glyph;
    request.maxWidth = infinity;
    // A layer is pushed only for partial opacity; fully opaque glyphs draw directly.
    const bool layered = opacity < 1;
    if (layered)
        dc.add(dl::PushLayer{.opacity = opacity});
    dc.add(dl::DrawText{engine.layout(request), origin, paint});
    if (layered)
        dc.add(dl::Pop{});
}

} // namespace

bool drawNumericTextChange(DrawContext& dc, Rect frame, const TextNode& from, const TextNode& to,
                           double progress, bool countsDown) {
    TextEngine* engine = textEngine();
    if (!engine)
        return false;
    const EnvironmentValues& environment = dc.environment();
    const TextRequest oldRequest = from.request(infinity, environment);
    const TextRequest newRequest = to.request(infinity, environment);
    const auto oldLine = rollLine(*engine, oldRequest);
    const auto newLine = rollLine(*engine, newRequest);
    if (!oldLine || !newLine)
        return false;

    const double p = std::clamp(progress, 0.0, 1.0);
    // Counting up, what leaves goes up and what comes rises from below.
    const CGFloat travel = std::max(oldLine->height, newLine->height) * (countsDown ? -1 : 1);
    // Old glyphs are shifted so both lines share a trailing edge. Example: old "99" at width 20
    // and new "100" at width 30 give a shift of 10.
    const CGFloat oldShift = newLine->width - oldLine->width; // both lines end at the same place
    const Paint oldPaint = resolvePaint(from.content().foregroundStyle.value_or(AnyShapeStyle::foreground()),
                                        frame, environment);
    const Paint newPaint =
        resolvePaint(to.content().foregroundStyle.value_or(AnyShapeStyle::foreground()), frame, environment);

    // The line is a window the digits roll through, as on a counter.
    const CGFloat slack = std::max(oldLine->width, newLine->width);
    dc.add(dl::PushClip{Path::rect(Rect{frame.origin.x - slack, frame.origin.y, frame.width() + 2 * slack,
                                        std::max(frame.height(), newLine->height)})});
    const std::size_t oldCount = oldLine->glyphs.size(), newCount = newLine->glyphs.size();
    const std::size_t places = std::max(oldCount, newCount);
    for (std::size_t fromEnd = 0; fromEnd < places; ++fromEnd) {
        const bool hasOld = fromEnd < oldCount, hasNew = fromEnd < newCount;
        // Index 0 is a placeholder when a line has no character at this place; it is only read
        // when the matching has flag is set.
        const std::size_t o = hasOld ? oldCount - 1 - fromEnd : 0, n = hasNew ? newCount - 1 - fromEnd : 0;
        const Point newOrigin = hasNew ? Point{frame.origin.x + newLine->x[n], frame.origin.y} : Point{};
        // An unchanged character at the same place from the end stays fixed. For "99"→"100" both
        // 9s roll to 0s, and the 1 rises alone while fading in.
        if (hasOld && hasNew && oldLine->glyphs[o] == newLine->glyphs[n]) {
            drawGlyph(dc, *engine, newRequest, newLine->glyphs[n], newOrigin, 1, newPaint);
            continue;
        }
        if (hasOld) {
            const Point origin{frame.origin.x + oldShift + oldLine->x[o], frame.origin.y - travel * p};
            drawGlyph(dc, *engine, oldRequest, oldLine->glyphs[o], origin, 1 - p, oldPaint);
        }
        if (hasNew) {
            const Point origin{newOrigin.x, newOrigin.y + travel * (1 - p)};
            drawGlyph(dc, *engine, newRequest, newLine->glyphs[n], origin, p, newPaint);
        }
    }
    // Closes the clip pushed before the loop.
    dc.add(dl::Pop{});
    return true;
}

View ViewModifiers::contentTransition(const ContentTransition& transition) const {
    return environment(env::contentTransition, transition);
}

} // namespace ui
