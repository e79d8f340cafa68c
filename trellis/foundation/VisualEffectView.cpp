/*
 * Creates the platform visual-effect view with the stored material and blending mode, set active
 * and emphasized, and on later updates pushes only a material or blending mode that differs from
 * the view's current one.
 */
#include "trellis/foundation/VisualEffectView.h"

std::shared_ptr<appkit::VisualEffectView> VisualEffectView::makePlatformView(Context&) const {
    auto view = std::make_shared<appkit::VisualEffectView>();
    view->setMaterial(material_);
    view->setBlendingMode(blendingMode_);
    view->setState(appkit::VisualEffectView::State::active);
    view->setEmphasized(true);
    return view;
}

void VisualEffectView::updatePlatformView(appkit::VisualEffectView& view, Context&) const {
    if (view.material() != material_)
        view.setMaterial(material_);
    if (view.blendingMode() != blendingMode_)
        view.setBlendingMode(blendingMode_);
}
