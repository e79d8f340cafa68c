#include "trellis/windows/TrellisView.h"

#include "trellis/controls/TrellisButtonStyle.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

ui::View TrellisView::body(ui::Context& cx) const {
    const ui::Color tintColor = cx.environment(Key_trellisTintColor);
    const ui::View content = callViewBuilderClosure(content_);
    // One shared style value, so that rebuilding this view leaves the environment inside unchanged.
    static const ui::AnyButtonStyle buttonStyle{TrellisButtonStyle()};
    return content.focusable(false).buttonStyle(buttonStyle).modifier(trellisTintColor(tintColor));
}
