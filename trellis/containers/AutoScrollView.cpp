/*
 * Measures itself to decide how it scrolls. The content stack and the scroll view each write their
 * size into view state, and the next render feeds both stored sizes to the fit tests and to
 * effectiveAxes.
 */
#include "trellis/containers/AutoScrollView.h"

#include "platform/views/core/Group.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

namespace {

/// Empty space of `height` above or below the content; nothing for zero or less.
ui::View margin(ui::CGFloat height) {
    return ui::If(height > 0, ui::Spacer().frame(std::nullopt, height));
}

} // namespace

bool AutoScrollView::fitsHorizontally(ui::ScrollAxes axes, ui::Size contentSize, ui::Size containerSize) {
    // Example: content 300 wide in a 320-wide container fits, and 321 does not; with no horizontal
    // axis asked for, any width fits.
    return !axes.horizontal || contentSize.width <= containerSize.width;
}

bool AutoScrollView::fitsVertically(ui::ScrollAxes axes, ui::Size contentSize, ui::Size containerSize) {
    return !axes.vertical || contentSize.height <= containerSize.height;
}

ui::ScrollAxes AutoScrollView::effectiveAxes(ui::ScrollAxes axes, ui::Size contentSize,
                                             ui::Size containerSize) {
    const bool fitsH = fitsHorizontally(axes, contentSize, containerSize);
    const bool fitsV = fitsVertically(axes, contentSize, containerSize);
    // Example with both axes asked for and a 320 by 600 container: content of 300 by 900 scrolls
    // vertically only, and 400 by 900 keeps both axes. Content of 300 by 500 also keeps both axes,
    // but body turns scrolling off.
    if (fitsH && !fitsV)
        return {.horizontal = false, .vertical = axes.vertical};
    if (!fitsH && fitsV)
        return {.horizontal = axes.horizontal, .vertical = false};
    return axes;
}

ui::View AutoScrollView::body(ui::Context& cx) const {
    const ui::CGFloat top = cx.environment(Key_trellisContentMarginsTop);
    const ui::CGFloat leading = cx.environment(Key_trellisContentMarginsLeading);
    const ui::CGFloat bottom = cx.environment(Key_trellisContentMarginsBottom);
    const ui::CGFloat trailing = cx.environment(Key_trellisContentMarginsTrailing);
    const auto contentSize = cx.state<ui::Size>("contentSize", ui::Size{0, 0});
    const auto containerSize = cx.state<ui::Size>("containerSize", ui::Size{0, 0});

    // These sizes come from the previous layout; the zero sizes before the first measurement make
    // every axis fit.
    const bool fits = fitsHorizontally(axes_, *contentSize, *containerSize) &&
                      fitsVertically(axes_, *contentSize, *containerSize);
    // The size handler writes state, so a changed content size renders the body again with the new
    // measure.
    const ui::View stack = ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                                      {
                                          margin(top),
                                          callViewBuilderClosure(content_)
                                              .padding(ui::EdgeSet::leading(), leading)
                                              .padding(ui::EdgeSet::trailing(), trailing),
                                          margin(bottom),
                                      })
                               .onSizeChange([contentSize](ui::Size size) { contentSize.set(size); });
    // Scrolling stays on unless the content fits every axis asked for.
    return ui::ScrollView({.axes = effectiveAxes(axes_, *contentSize, *containerSize),
                           .showsIndicators = showsIndicators_,
                           .isScrollEnabled = !fits},
                          stack)
        .onSizeChange([containerSize](ui::Size size) { containerSize.set(size); });
}
