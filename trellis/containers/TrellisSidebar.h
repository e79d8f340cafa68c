#pragma once
// The left column of a kit settings window: a vertically scrolling column of sidebar sections,
// 24 points apart, whose rows fade out over `trellisSidebarOverflow` points where they scroll
// past the column's top and bottom edges instead of being cut off, and whose content dims to half
// opacity while the window is inactive. The kit's background material stands behind it, neither
// faded nor dimmed.
//
//     TrellisSidebar([&] {
//         return ui::Group({ui::Spacer().frame(std::nullopt, 28),
//                           ui::View(TrellisSidebarSection<SettingsTab>(selection, tabs))});
//     }).frame(200, std::nullopt)
//
// How the fade works: the scroll area reaches `overflow` points beyond the sidebar's own top and
// bottom edges (the sidebar reports its size without them), and the content margins above and
// below the content grow by the same amount, so that scrolled to either end the first or last row
// rests at the sidebar's edge. A mask of a clear-to-white gradient, a white fill and a
// white-to-clear gradient lies with its gradients exactly over the two overflow bands. The
// written margins are also what every view inside the sidebar sees for the top and bottom
// content margins.
//
// Reads the window's active state, `trellisContentMarginsTop`, `trellisContentMarginsBottom` and
// `trellisSidebarOverflow`.
#include "platform/views/core/Component.h"
#include "trellis/foundation/TrellisViewBuilder.h"

class TrellisSidebar final : public ui::Component<TrellisSidebar> {
  public:
    explicit TrellisSidebar(TrellisViewBuilder content) : content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

    /// The mask over a sidebar whose scroll area overflows it by `overflow` on both ends.
    static ui::View edgeFadeMask(ui::CGFloat overflow);

  private:
    TrellisViewBuilder content_;
};
