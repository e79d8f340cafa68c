/*
 * Builds the effect view afresh on each evaluation and attaches it as a centred background, so the
 * content keeps its own layout and receives the clicks.
 */
#include "trellis/foundation/TrellisBackgroundEffectModifier.h"

#include "trellis/foundation/VisualEffectView.h"

ui::View TrellisBackgroundEffectModifier::body(ui::Context&, ui::View content) const {
    const ui::View effect = ui::View(VisualEffectView(VisualEffectView::Material::menu,
                                                      VisualEffectView::BlendingMode::behindWindow))
                                .ignoresSafeArea(ui::SafeAreaRegions::all, ui::EdgeSet::top())
                                .allowsHitTesting(false);
    return content.background(effect, ui::Alignment::center());
}
