#pragma once
// The kit's scroll container: its content scrolls only along an axis on which it does not fit,
// and not at all when it fits on every axis asked for. The kit's four content margins become
// space above and below the content (part of what is measured) and padding beside it.
//
//     AutoScrollView(ui::ScrollAxes::verticalOnly(), false, [] { return page(); })
//
// The content's and the container's sizes are measured after each layout and kept as view state,
// so the decision follows window resizes and content changes one layout later; before the first
// measurement both are zero and the content counts as fitting.
#include "platform/views/core/Component.h"
#include "platform/views/layout/ScrollView.h"
#include "trellis/foundation/TrellisViewBuilder.h"

class AutoScrollView final : public ui::Component<AutoScrollView> {
  public:
    AutoScrollView(ui::ScrollAxes axes, bool showsIndicators, TrellisViewBuilder content)
        : axes_(axes), showsIndicators_(showsIndicators), content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

    /// Whether a content of `contentSize` fits a container of `containerSize` along each of
    /// `axes` (an axis not asked for always fits; equal lengths fit).
    static bool fitsHorizontally(ui::ScrollAxes axes, ui::Size contentSize, ui::Size containerSize);
    static bool fitsVertically(ui::ScrollAxes axes, ui::Size contentSize, ui::Size containerSize);
    /// The axes the scroll view gets: only those on which the content does not fit, or all of
    /// `axes` when it fits on every one (scrolling is then off altogether) or on none.
    static ui::ScrollAxes effectiveAxes(ui::ScrollAxes axes, ui::Size contentSize, ui::Size containerSize);

  private:
    ui::ScrollAxes axes_;
    bool showsIndicators_;
    TrellisViewBuilder content_;
};
