#pragma once
// The kit's one-line settings row: a label on the leading side and a control (the content) on the
// trailing side, at least `trellisMinHeight` tall, as wide as offered, padded horizontally by
// `trellisHorizontalPadding`. The kit's button, toggle and slider rows are built on it.
//
//     TrellisCompose::withTitle("Volume", [] { return ui::View(ui::Slider(volume)); })
//
// The label is faded to half opacity when the row is disabled; the content is not, it draws its
// own disabled look. The content is given the control size that `trellisComposeControlSize` maps
// to (regular for `automatic`). A control that should reach the row's edge publishes
// `trellisComposeIgnoreSafeAreaEdges` with those edges; the row then drops its padding there for
// as long as it lives (the first edge set published inside the row wins). An empty label leaves
// only a spacer before the content, so the control sits at the trailing edge.
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/layout/Alignment.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <optional>
#include <string_view>

class TrellisCompose final : public ui::Component<TrellisCompose> {
  public:
    /// The full form: the others forward to it. No spacing means the platform's default.
    TrellisCompose(ui::VerticalAlignment alignment, std::optional<ui::CGFloat> spacing,
                   TrellisViewBuilder content, TrellisViewBuilder label);
    /// The label is the text of a localised key.
    static TrellisCompose withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content,
                                       ui::VerticalAlignment alignment = ui::VerticalAlignment::center,
                                       std::optional<ui::CGFloat> spacing = std::nullopt);
    /// The label is `title` as it is.
    static TrellisCompose withTitle(std::string_view title, TrellisViewBuilder content,
                                    ui::VerticalAlignment alignment = ui::VerticalAlignment::center,
                                    std::optional<ui::CGFloat> spacing = std::nullopt);

    ui::View body(ui::Context& cx) const;

  private:
    ui::VerticalAlignment alignment_;
    std::optional<ui::CGFloat> spacing_;
    TrellisViewBuilder content_;
    TrellisViewBuilder label_;
};
