/*
 * Turns a Text's content into layout requests for the installed text engine. Measuring, baseline
 * alignment and drawing all go through layoutFor, so each sees the same lines. Attributes set on
 * the Text override or adjust the environment's font, while the line limit, alignment, truncation
 * and text case come from the environment. Each Text modifier returns an altered copy, and the
 * line, alignment, truncation and case modifiers only write environment keys.
 */
#include "platform/views/drawing/Text.h"

#include "platform/views/animation/ContentTransition.h"

#include "platform/views/drawing/StyleModifiers.h"

#include <unicode/unistr.h>

#include <cmath>

namespace ui {
namespace {

// Drawing lays text out again at its placed width; a hair of slack keeps rounding in the
// measured width from wrapping the last word.
constexpr CGFloat widthSlack = 0.01;

} // namespace

// The key is resolved here, once, so the string that is stored, compared and drawn is the
// localised one.
Text::Text(const LocalizedStringKey& key, std::string_view table) : ViewModifiers(&make) {
    content_.string = key.resolve(table);
}

Text Text::verbatim(std::string string) {
    TextContent content;
    content.string = std::move(string);
    return Text(std::move(content));
}

// Each Text modifier copies the value and changes one field, leaving the original untouched, so a
// chain such as font then bold builds up a new content.
Text Text::font(const Font& font) const {
    Text t = *this;
    t.content_.font = font;
    return t;
}

Text Text::fontWeight(FontWeight weight) const {
    Text t = *this;
    t.content_.weight = weight;
    return t;
}

Text Text::italic() const {
    Text t = *this;
    t.content_.italic = true;
    return t;
}

Text Text::monospacedDigit() const {
    Text t = *this;
    t.content_.monospacedDigit = true;
    return t;
}

Text Text::strikethrough(bool active) const {
    Text t = *this;
    t.content_.strikethrough = active;
    return t;
}

Text Text::underline(bool active) const {
    Text t = *this;
    t.content_.underline = active;
    return t;
}

Text Text::kerning(CGFloat kerning) const {
    Text t = *this;
    t.content_.kerning = kerning;
    return t;
}

Text Text::foregroundStyle(const AnyShapeStyle& style) const {
    Text t = *this;
    t.content_.foregroundStyle = style;
    return t;
}

// The static_cast holds because only Text's constructors register make, so self is always a Text
// here.
View Text::make(const ViewModifiers& self) {
    return View::make<TextNode>(static_cast<const Text&>(self).content_);
}

// ---- TextNode ----

TextRequest TextNode::request(CGFloat maxWidth, const EnvironmentValues& environment) const {
    // The Text's own font wins over the environment's. Weight, italic and monospaced digits then
    // adjust whichever font was chosen, so bold still applies to an inherited font.
    Font font = content_.font.value_or(environment[env::font]);
    if (content_.weight)
        font = font.weight(*content_.weight);
    if (content_.italic)
        font = font.italic();
    if (content_.monospacedDigit)
        font = font.monospacedDigit();

    TextRequest r;
    const std::optional<TextCase> textCase = environment[env::textCase];
    // The case is applied to the request, not stored, so content_.string and equality stay
    // independent of the environment's text case.
    r.text = textCase ? applyTextCase(content_.string, *textCase) : content_.string;
    r.font = font.resolve();
    r.maxWidth = maxWidth;
    // No limit, or a negative one, becomes 0, which the shrink-to-fit step below treats as no
    // limit.
    r.lineLimit = std::max(0, environment[env::lineLimit].value_or(0));
    r.alignment = environment[env::multilineTextAlignment];
    r.truncation = environment[env::truncationMode];
    r.kerning = content_.kerning;
    r.strikethrough = content_.strikethrough;
    r.underline = content_.underline;
    return r;
}

TextLayoutRef TextNode::layoutFor(ProposedSize proposal, const EnvironmentValues& environment) const {
    TextEngine* engine = textEngine();
    if (!engine)
        return nullptr;
    // An unset width lays the text out at unbounded width, and a negative width clamps to 0.
    const CGFloat maxWidth = std::max<CGFloat>(0, proposal.width.value_or(infinity));
    TextRequest r = request(maxWidth, environment);
    TextLayoutRef layout = engine->layout(r);
    // Where the proposed height holds fewer lines than the text needs, show what fits.
    if (layout && proposal.height && layout->lineCount > 1 && layout->size.height > *proposal.height + 0.5) {
        const CGFloat lineHeight = layout->size.height / layout->lineCount;
        const int fitting = std::max(1, int(std::floor((*proposal.height + 0.5) / lineHeight)));
        if (fitting < layout->lineCount) {
            // An existing limit is only ever tightened, never raised.
            r.lineLimit = r.lineLimit > 0 ? std::min(r.lineLimit, fitting) : fitting;
            layout = engine->layout(r);
        }
    }
    return layout;
}

// With no engine installed, the text takes no space.
Size TextNode::sizeThatFits(ProposedSize proposal, const LeafContext& context) const {
    const TextLayoutRef layout = layoutFor(proposal, context.environment());
    return layout ? layout->size : Size{};
}

std::optional<CGFloat> TextNode::explicitAlignment(Element& element, ProposedSize proposal,
                                                   AlignmentGuide guide) const {
    // Only the first and last text baselines are answered. Any other guide gets nullopt and is
    // left to the caller.
    if (guide.axis != Axis::vertical || (guide.vertical != VerticalAlignment::firstTextBaseline &&
                                         guide.vertical != VerticalAlignment::lastTextBaseline))
        return std::nullopt;
    // The engine keeps the layout it measured the size from; asking again finds it.
    const TextLayoutRef layout = layoutFor(proposal, element.environment());
    if (!layout)
        return std::nullopt;
    return guide.vertical == VerticalAlignment::firstTextBaseline ? layout->firstBaseline
                                                                  : layout->lastBaseline;
}

// The slack gives a layout measured at exactly this width a hair more room, so it does not wrap
// again; the height gets the same slack. An empty string is still measured but draws nothing.
void TextNode::draw(DrawContext& dc, Rect frame) const {
    const EnvironmentValues& environment = dc.environment();
    const TextLayoutRef layout =
        layoutFor(ProposedSize(frame.width() + widthSlack, frame.height() + widthSlack), environment);
    if (!layout || content_.string.empty())
        return;
    // When the Text sets no style, it falls back to AnyShapeStyle::foreground(), resolved over the
    // frame in this environment.
    const AnyShapeStyle style = content_.foregroundStyle.value_or(AnyShapeStyle::foreground());
    dc.add(dl::DrawText{layout, frame.origin, resolvePaint(style, frame, environment)});
}

bool TextNode::drawChange(DrawContext& dc, Rect frame, const Primitive& from, double progress,
                          bool countsDown) const {
    // Only a change from another TextNode can roll. Any other previous primitive returns false
    // without drawing.
    const auto* old = dynamic_cast<const TextNode*>(&from);
    return old && drawNumericTextChange(dc, frame, *old, *this, progress, countsDown);
}

// Equivalence compares only the Text's own content, so environment values such as the font or the
// line limit play no part in it.
bool TextNode::isEquivalent(const ViewNode& previous) const {
    const auto* other = dynamic_cast<const TextNode*>(&previous);
    return other && other->content_ == content_;
}

// ICU works on UTF-16 strings, so the text goes through a UnicodeString and back. The case mapping
// uses ICU's default locale.
std::string applyTextCase(const std::string& text, TextCase textCase) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    if (textCase == TextCase::uppercase)
        s.toUpper();
    else
        s.toLower();
    std::string out;
    s.toUTF8String(out);
    return out;
}

// nullopt clears any limit an ancestor set.
View ViewModifiers::lineLimit(std::optional<int> limit) const {
    return environment(env::lineLimit, limit);
}
View ViewModifiers::multilineTextAlignment(TextAlignment alignment) const {
    return environment(env::multilineTextAlignment, alignment);
}
View ViewModifiers::truncationMode(TruncationMode mode) const {
    return environment(env::truncationMode, mode);
}
View ViewModifiers::textCase(std::optional<TextCase> textCase) const {
    return environment(env::textCase, textCase);
}

} // namespace ui
