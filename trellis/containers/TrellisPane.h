#pragma once
// The right-hand column of a kit settings window: a header bar as high as the title bar, a
// divider, and the page below, laid out as `trellisPaneLayout` says: unchanged (`none`), as a
// form in the kit's form style (`form`, from macOS 15; nothing before), or as a lazy column with
// a spacing in a vertical scroll container (`stacked`, the default with 15 points).
//
//     TrellisPane([&] { return GeneralSettingsView(); }, [&] { return PaneHeader(tab); })
//
// A click on the empty background of the page flips `trellisClickedOutside` for the views in
// it; a reader takes each change of the value as one click outside. Buttons in the header bar
// draw in `TabHeaderButtonStyle`.
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <string_view>

class TrellisPane final : public ui::Component<TrellisPane> {
  public:
    TrellisPane(TrellisViewBuilder content, TrellisViewBuilder header)
        : content_(std::move(content)), header_(std::move(header)) {}

    /// The title shown as written in the header bar.
    static TrellisPane withTitle(std::string_view title, TrellisViewBuilder content);
    /// The title looked up in the main bundle's default strings table.
    static TrellisPane withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content);
    /// An empty header bar.
    static TrellisPane withContentOnly(TrellisViewBuilder content);

    ui::View body(ui::Context& cx) const;

  private:
    TrellisViewBuilder content_;
    TrellisViewBuilder header_;
};

/// The pane header's buttons: the label in the secondary style, turning primary while the
/// pointer is over it (animated with `trellisAnimationFast`); pressing shows nothing.
struct TabHeaderButtonStyle final : ui::ButtonStyle {
    ui::View makeBody(ui::Context& cx, const ui::ButtonStyleConfiguration& configuration) const override;
};
