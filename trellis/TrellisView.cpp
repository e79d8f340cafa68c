#include "trellis/TrellisView.h"

#include "trellis/TrellisEnvironmentValues.h"
#include "trellis/ViewExtensions.h"

ui::View TrellisView::body(ui::Context& cx) const {
    const ui::Color tintColor = cx.environment(Key_trellisTintColor);
    const ui::View content = callViewBuilderClosure(content_);
    // The kit's own button style for every button inside that sets none joins between these two
    // once the kit's button styles exist.
    return content.focusable(false).modifier(trellisTintColor(tintColor));
}
