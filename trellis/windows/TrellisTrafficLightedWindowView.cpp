/*
 * Builds the root view of a traffic-lighted window: the caller's content in a clipped translucent
 * block, held at the top by a spacer. A clear view behind the block watches its size. After the
 * first layout, each change asks the hosting window, found in the environment, to refresh its
 * shadow. The window is held weakly, so a view that outlives its window does nothing.
 */
#include "trellis/windows/TrellisTrafficLightedWindowView.h"

#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/core/Context.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisButtonStyle.h"
#include "trellis/foundation/VisualEffectView.h"
#include "trellis/windows/TrellisTrafficLightedWindow.h"

#include <optional>

// The default is an empty reference, so outside a traffic-lighted window `lock()` yields null.
const ui::EnvironmentKey<TrellisTrafficLightedWindowReference> Key_trellisTrafficLightedFloatingPanel{
    "trellisTrafficLightedFloatingPanel", TrellisTrafficLightedWindowReference{}};

namespace {

/// Top corners `radius`, bottom corners `radius` + 8, continuous.
ui::UnevenRoundedRectangle bodyShape(ui::CGFloat radius) {
    // With `cornerRadius` 12 this gives 12 at the top and 20 at the bottom.
    return ui::UnevenRoundedRectangle(ui::RectangleCornerRadii(radius, radius + 8, radius + 8, radius),
                                      ui::CornerStyle::continuous);
}

} // namespace

ui::View TrellisTrafficLightedWindowView::body(ui::Context& cx) const {
    const TrellisTrafficLightedWindowReference floatingPanel =
        cx.environment(Key_trellisTrafficLightedFloatingPanel);
    // The last size seen, so that only changes (not the first layout) refresh the shadow.
    auto lastSize = cx.lazyState<std::shared_ptr<std::optional<ui::Size>>>(
        "blockSize", [] { return std::make_shared<std::optional<ui::Size>>(); });
    const std::shared_ptr<std::optional<ui::Size>> seen = lastSize.get();
    const ui::View sizeReader =
        ui::View(ui::Color::clear()).onSizeChange([floatingPanel, seen](ui::Size size) {
            // The first size only fills `seen`. For example, 200×300 is stored quietly, and a
            // later 200×340 then triggers a refresh.
            const bool changed = seen->has_value() && **seen != size;
            *seen = size;
            if (!changed)
                return;
            // The window may already be gone; then the change is ignored.
            if (auto window = floatingPanel.lock())
                window->refreshShadow(shadowRefreshDuration);
        });
    const ui::UnevenRoundedRectangle shape = bodyShape(cornerRadius);
    // The material and border are applied before `clipShape`, so both are cut to the uneven
    // corners. `sizeReader` comes after it, so it measures the finished block.
    const ui::View block = ui::VStack({.spacing = sectionSpacing}, callViewBuilderClosure(content_))
                               .padding(ui::EdgeSet::top(), topPadding)
                               .fixedSize()
                               .background(VisualEffectView(VisualEffectView::Material::menu,
                                                            VisualEffectView::BlendingMode::behindWindow))
                               .overlay(shape.strokeBorder(ui::Color::white().opacity(0.1), 1))
                               .clipShape(shape)
                               .background(sizeReader);
    // One shared style value, so that rebuilding this view leaves the environment inside unchanged.
    static const ui::AnyButtonStyle buttonStyle{TrellisButtonStyle()};
    // The spacer takes the leftover height, keeping the block against the top edge.
    return ui::VStack({block, ui::Spacer()})
        .buttonStyle(buttonStyle)
        .ignoresSafeArea(ui::SafeAreaRegions::all, ui::EdgeSet::all());
}
