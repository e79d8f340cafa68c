#pragma once
// How a leaf shows a change of its own content in an animated update: at once (`identity`), by
// cross-fading the old look into the new (`opacity`, `interpolate`: the default), or, for text
// that shows numbers, by rolling the characters that changed (`numericText`). Set for a subtree:
//
//     ui::Text::verbatim(format(value)).contentTransition(ui::ContentTransition::numericText(value))
//
// A rolling digit leaves its place and the new one takes it, sliding along the text's height:
// counting up, the old digit moves up and out and the new one comes in from below; counting
// down, the other way. `numericText(countsDown:)` fixes the way; `numericText(value:)` finds it by
// comparing the value with the one the text showed before (a smaller value counts down).
// Characters that are the same at the same place, counted from the end, stay still.
#include "platform/views/core/Environment.h"
#include "platform/views/core/Geometry.h"

#include <optional>

namespace ui {

class DrawContext;
class TextNode;

class ContentTransition {
  public:
    enum class Kind { identity, opacity, interpolate, numericText };

    static ContentTransition identity() { return ContentTransition(Kind::identity); }
    static ContentTransition opacity() { return ContentTransition(Kind::opacity); }
    static ContentTransition interpolate() { return ContentTransition(Kind::interpolate); }
    /// Numbers that roll up, or down when `countsDown`.
    static ContentTransition numericText(bool countsDown = false);
    /// Numbers that roll up when `value` grew since the last change and down when it shrank.
    static ContentTransition numericText(double value);

    Kind kind() const { return kind_; }
    bool isNumericText() const { return kind_ == Kind::numericText; }
    /// The fixed way of `numericText(countsDown:)`; false for the other kinds.
    bool countsDown() const { return countsDown_; }
    /// The value of `numericText(value:)`; none otherwise.
    std::optional<double> value() const { return value_; }

    /// Whether a change shown under this transition counts down, given the value the text
    /// showed before (for the value form; without one it counts up).
    bool countsDownFrom(std::optional<double> previousValue) const;

    friend bool operator==(const ContentTransition&, const ContentTransition&) = default;

  private:
    explicit ContentTransition(Kind kind) : kind_(kind) {}
    Kind kind_;
    bool countsDown_ = false;
    std::optional<double> value_;
};

namespace env {
inline const EnvironmentKey<ContentTransition> contentTransition{"contentTransition",
                                                                 ContentTransition::interpolate()};
} // namespace env

/// Draws `from` turning into `to` at `progress` (0: all old, 1: all new) as rolling characters in
/// `frame`. Returns false, drawing nothing, when the texts cannot roll (several lines, no text
/// engine): the caller then cross-fades.
bool drawNumericTextChange(DrawContext& dc, Rect frame, const TextNode& from, const TextNode& to,
                           double progress, bool countsDown);

} // namespace ui
