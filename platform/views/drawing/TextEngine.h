#pragma once
// Text shaping and measurement. The engine lays out text through this interface; the backend
// provides the implementation (Pango), installed once at start-up by the app or a test harness.
#include "platform/views/core/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

/// A concrete font: what a declarative font resolves to for one piece of text.
struct FontDescriptor {
    std::string family = "Inter";
    CGFloat pointSize = 13;
    int weight =
        400; // CSS-style: 100 ultraLight ... 400 regular, 500 medium, 600 semibold, 700 bold, 900 black
    bool italic = false;
    bool monospacedDigits = false;
    bool monospaced = false;
    /// Distance from one line to the next in points, the extra split above and below the text;
    /// 0 keeps the font's own.
    CGFloat lineHeight = 0;
    friend bool operator==(const FontDescriptor&, const FontDescriptor&) = default;
};

enum class TextAlignment { leading, center, trailing };
enum class TruncationMode { head, middle, tail };

struct TextRequest {
    std::string text; // UTF-8
    FontDescriptor font;
    /// Width to wrap at; infinity lays the text out on its natural line breaks only.
    CGFloat maxWidth = infinity;
    int lineLimit = 0; // 0: no limit
    TextAlignment alignment = TextAlignment::leading;
    TruncationMode truncation = TruncationMode::tail;
    CGFloat lineSpacing = 0;
    CGFloat kerning = 0;
    bool strikethrough = false;
    bool underline = false;
    friend bool operator==(const TextRequest&, const TextRequest&) = default;
};

/// A text laid out for one width. Opaque to the engine beyond its size and lines; the backend
/// keeps what it needs to draw it in `backendData`.
struct TextLayout {
    TextRequest request;
    Size size; // the bounding size the text needs
    CGFloat firstBaseline = 0;
    CGFloat lastBaseline = 0;
    int lineCount = 0;
    bool truncated = false;
    std::shared_ptr<void> backendData;
};
using TextLayoutRef = std::shared_ptr<const TextLayout>;

class TextEngine {
  public:
    virtual ~TextEngine() = default;
    virtual TextLayoutRef layout(const TextRequest& request) = 0;

    // Caret geometry for text editing, in the layout's coordinates (its top-left corner at the
    // origin). Offsets are byte offsets into the request's text. The defaults break lines only
    // at line breaks in the text and measure prefixes with `layout`; an engine that wraps
    // answers from its own lines.
    /// The caret before the byte at `offset`: its x, and the top and height of its line (zero width).
    virtual Rect caretRect(const TextLayout& layout, std::size_t offset);
    /// The caret offset nearest to `point`.
    virtual std::size_t offsetAtPoint(const TextLayout& layout, Point point);

    /// Checks the measurements the engine gave before it could take them from the fonts (kept
    /// from an earlier run, say) against the fonts themselves. True when any of them was wrong:
    /// sizes measured from them are stale. Later layouts come from the fonts.
    virtual bool settleMeasurements() { return false; }
};

/// The process's text engine; layout of text without one installed gives empty layouts.
void setTextEngine(std::shared_ptr<TextEngine> engine);
TextEngine* textEngine();

/// Settles the installed engine's measurements (see `TextEngine::settleMeasurements`) before a
/// frame is drawn from them. When any was wrong, the measurement generation moves on, which
/// makes every element measure again at its next layout; returns whether it did.
bool settleTextMeasurements();
/// Counts the times measurements already handed out turned out wrong.
unsigned textMeasurementGeneration();

} // namespace ui
