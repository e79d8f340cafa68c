#pragma once
// Text: a verbatim string or a localised key looked up in the main bundle's strings table
// (LocalizedStringKey.h), laid out by the installed text engine in the environment's font. It
// wraps at the proposed width and reports the size it needs; where the proposed height holds
// fewer lines than it needs, it shows as many as fit and truncates the last.
//
//     ui::Text("Launch at Login")                               // localised
//     ui::Text::verbatim(tab.title()).font(ui::Font::title2()).fontWeight(ui::Font::Weight::semibold)
//     ui::Text("%lld icons", {count}).foregroundStyle(ui::AnyShapeStyle::secondary())
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/core/Primitive.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/TextCase.h"
#include "platform/views/drawing/TextEngine.h"

#include <optional>
#include <string>

namespace ui {

namespace env {
/// The most lines a text shows; none: as many as it needs.
inline const EnvironmentKey<std::optional<int>> lineLimit{"lineLimit", std::optional<int>{}};
inline const EnvironmentKey<TextAlignment> multilineTextAlignment{"multilineTextAlignment",
                                                                  TextAlignment::leading};
inline const EnvironmentKey<TruncationMode> truncationMode{"truncationMode", TruncationMode::tail};
inline const EnvironmentKey<std::optional<TextCase>> textCase{"textCase", std::optional<TextCase>{}};
} // namespace env

/// What a Text shows and the attributes set on the text itself (the rest come from the environment).
struct TextContent {
    std::string string; // after localisation, before the text case
    std::optional<Font> font;
    std::optional<FontWeight> weight;
    bool italic = false;
    bool monospacedDigit = false;
    bool strikethrough = false;
    bool underline = false;
    CGFloat kerning = 0;
    std::optional<AnyShapeStyle> foregroundStyle;
    friend bool operator==(const TextContent&, const TextContent&) = default;
};

class Text : public ViewModifiers {
  public:
    /// Localised: `key` looked up in `table` of the main bundle, the arguments filled in.
    explicit Text(const LocalizedStringKey& key, std::string_view table = "Localizable");
    Text(const char* key) : Text(LocalizedStringKey(key)) {}
    Text(std::string key, std::vector<FormatArgument> arguments)
        : Text(LocalizedStringKey(std::move(key), std::move(arguments))) {}
    /// The string as it is, without localisation.
    static Text verbatim(std::string string);

    Text(const Text& other) : ViewModifiers(&make), content_(other.content_) {}
    Text& operator=(const Text& other) {
        content_ = other.content_;
        return *this;
    }

    using ViewModifiers::foregroundStyle;
    Text font(const Font& font) const;
    Text fontWeight(FontWeight weight) const;
    Text bold() const { return fontWeight(FontWeight::bold); }
    Text italic() const;
    Text monospacedDigit() const;
    Text strikethrough(bool active = true) const;
    Text underline(bool active = true) const;
    Text kerning(CGFloat kerning) const;
    Text foregroundStyle(const AnyShapeStyle& style) const;

    const TextContent& content() const { return content_; }
    const std::string& string() const { return content_.string; }
    friend bool operator==(const Text& a, const Text& b) { return a.content_ == b.content_; }

  private:
    explicit Text(TextContent content) : ViewModifiers(&make), content_(std::move(content)) {}
    static View make(const ViewModifiers& self);
    TextContent content_;
};

/// The leaf a Text becomes.
class TextNode final : public Primitive {
  public:
    explicit TextNode(TextContent content) : content_(std::move(content)) {}
    Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const override;
    void draw(DrawContext& dc, Rect frame) const override;
    bool isEquivalent(const ViewNode& previous) const override;
    /// The first and last baselines of the lines laid out for the proposal.
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override;
    /// Rolls the characters that changed under a numeric content transition.
    bool drawChange(DrawContext& dc, Rect frame, const Primitive& from, double progress,
                    bool countsDown) const override;
    std::optional<std::string> text() const override { return content_.string; }
    std::string debugName() const override { return "Text(" + content_.string + ")"; }

    /// The layout request for a width in an environment (exposed for tests).
    TextRequest request(CGFloat maxWidth, const EnvironmentValues& environment) const;
    const TextContent& content() const { return content_; }

  private:
    TextLayoutRef layoutFor(ProposedSize proposal, const EnvironmentValues& environment) const;
    TextContent content_;
};

/// Applies a text case to UTF-8 text (ASCII and Latin-1 letters, Greek and Cyrillic).
std::string applyTextCase(const std::string& text, TextCase textCase);

} // namespace ui
