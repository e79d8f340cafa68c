/*
 * Lays the modal's content out as a rounded block at the top of the sheet window. Behind it sits a
 * behind-window material clipped to the environment's corner radii; over it, a one-point white
 * border whose copy under a fading mask brightens the top. The block takes its ideal size, each
 * change of which goes to the hosting window through a weak environment reference, and a trailing
 * spacer keeps it at the top.
 */
#include "trellis/windows/TrellisModalView.h"

#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/core/Context.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisButtonStyle.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/VisualEffectView.h"
#include "trellis/windows/TrellisModalWindow.h"

// The default is an empty reference, so lock yields null and size reports are dropped outside a
// sheet window.
const ui::EnvironmentKey<TrellisModalWindowReference> Key_trellisModalFloatingPanel{
    "trellisModalFloatingPanel", TrellisModalWindowReference{}};

namespace {

ui::View blockBackground(const ui::RectangleCornerRadii& radii) {
    return ui::ZStack({VisualEffectView(VisualEffectView::Material::fullScreenUI,
                                        VisualEffectView::BlendingMode::behindWindow)})
        .clipShape(ui::UnevenRoundedRectangle(radii, ui::CornerStyle::continuous));
}

ui::View blockBorder(const ui::RectangleCornerRadii& radii) {
    const ui::UnevenRoundedRectangle shape(radii, ui::CornerStyle::continuous);
    // Used for both strokes; the second one, masked by the gradient, adds to the first only near
    // the top, fading out over borderHighlightHeight points.
    const ui::AnyShapeStyle line = ui::Color::white().opacity(0.2);
    const ui::View highlight =
        ui::View(ui::AnyShapeStyle(ui::LinearGradient({ui::Color::white(), ui::Color::clear()},
                                                      ui::UnitPoint::top(), ui::UnitPoint::bottom())))
            .frame(std::nullopt, TrellisModalView::borderHighlightHeight);
    // Decoration only: clicks go through to the content.
    return ui::ZStack({
                          shape.strokeBorder(line, 1),
                          shape.strokeBorder(line, 1).mask(highlight, ui::Alignment::top()),
                      })
        .allowsHitTesting(false);
}

} // namespace

ui::View TrellisModalView::body(ui::Context& cx) const {
    const TrellisModalWindowReference floatingPanel = cx.environment(Key_trellisModalFloatingPanel);
    const ui::RectangleCornerRadii cornerRadii = cx.environment(Key_trellisSheetCornerRadii);
    // One shared style value, so that rebuilding this view leaves the environment inside unchanged.
    static const ui::AnyButtonStyle buttonStyle{TrellisButtonStyle()};
    const ui::View block =
        // Background and border take the content's size, as the layers of one stack would.
        content_.background(blockBackground(cornerRadii))
            .overlay(blockBorder(cornerRadii))
            .buttonStyle(buttonStyle)
            .fixedSize()
            .onSizeChange([floatingPanel](ui::Size size) {
                // Locked anew on each report, so once the window is gone the size is ignored.
                if (auto window = floatingPanel.lock())
                    window->resizeToContent(size);
            })
            .frame({.minWidth = minimumSide, .minHeight = minimumSide, .alignment = ui::Alignment::top()});
    // The spacer takes the remaining height, so the block sits at the top of the window rather
    // than in its middle.
    return ui::VStack({block, ui::Spacer()});
}
