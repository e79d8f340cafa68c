#pragma once
// The platform's visual-effect view as a declarative view: a translucent material with a blending
// mode, made active (translucent whether or not its window is key) and emphasized. It takes the
// whole size it is offered. The backgrounds of the kit's panes and sidebars, popups, sheets and
// the traffic-lighted window.
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/views/VisualEffectView.h"

class VisualEffectView final
    : public appkit::PlatformViewRepresentable<VisualEffectView, appkit::VisualEffectView> {
  public:
    using Material = appkit::VisualEffectView::Material;
    using BlendingMode = appkit::VisualEffectView::BlendingMode;

    VisualEffectView(Material material, BlendingMode blendingMode)
        : material_(material), blendingMode_(blendingMode) {}

    Material material() const { return material_; }
    BlendingMode blendingMode() const { return blendingMode_; }

    std::shared_ptr<appkit::VisualEffectView> makePlatformView(Context& context) const;
    /// A changed material or blending mode is applied to the existing platform view.
    void updatePlatformView(appkit::VisualEffectView& view, Context& context) const;

  private:
    Material material_;
    BlendingMode blendingMode_;
};
