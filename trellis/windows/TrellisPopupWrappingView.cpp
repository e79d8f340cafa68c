/*
 * Builds the root of the popup panel: the content over a behind-window material with a two-layer
 * border, clipped, held at its ideal size, with every change of size passed to the panel's resize
 * callback.
 */
#include "trellis/windows/TrellisPopupWrappingView.h"

#include "trellis/controls/TrellisButtonStyle.h"

#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

namespace {

/// A faint white edge inside the shape, brighter along the top 30 points.
ui::View border(const ui::RectangleCornerRadii& radii) {
    const ui::UnevenRoundedRectangle shape(radii, ui::CornerStyle::continuous);
    const ui::AnyShapeStyle edge = ui::Color::white().opacity(0.2);
    const ui::View fadeFromTop = ui::VStack(
        {.spacing = 0}, {ui::View(ui::LinearGradient({ui::Color::white(), ui::Color::clear()},
                                                     ui::UnitPoint::top(), ui::UnitPoint::bottom()))
                             .frame(std::nullopt, 30),
                         ui::Spacer(0)});
    // The second stroke is masked by a white-to-clear gradient over the top 30 points, so the edge
    // is doubled there and fades into the single stroke below.
    return ui::ZStack({shape.strokeBorder(edge, 1), shape.strokeBorder(edge, 1).mask(fadeFromTop)});
}

} // namespace

ui::View TrellisPopupWrappingView::body(ui::Context&) const {
    // Copied so that the size closure holds the callback itself rather than this view.
    const auto setPanelSize = setPanelSize_;
    // The material and the border take the content's size: behind and over it.
    const ui::View block =
        content_()
            .background(VisualEffectView(material_, VisualEffectView::BlendingMode::behindWindow))
            .overlay(border(cornerRadii_))
            .clipShape(ui::UnevenRoundedRectangle(cornerRadii_, ui::CornerStyle::continuous))
            .buttonStyle(TrellisButtonStyle())
            .fixedSize()
            .onSizeChange([setPanelSize](ui::Size size) {
                // An empty callback is skipped, so the view also works without a panel.
                if (setPanelSize)
                    setPanelSize(size);
            })
            .frame({.minWidth = 12, .minHeight = 12, .alignment = ui::Alignment::top()});
    return ui::VStack({block, ui::Spacer()});
}
