#pragma once
// The root view of the kit popup's panel: the content over the popup's material, inside a
// rounded border, clipped to the corner radii, at its ideal size and at least 12 by 12 points,
// at the top of whatever the panel offers. Every new size of that block is reported through
// `setPanelSize`, so the panel can follow its content. Buttons inside take the kit's standard
// style.
#include "trellis/foundation/VisualEffectView.h"

#include "platform/views/core/Component.h"
#include "platform/views/drawing/Path.h"

#include <functional>

class TrellisPopupWrappingView final : public ui::Component<TrellisPopupWrappingView> {
  public:
    TrellisPopupWrappingView(ui::RectangleCornerRadii cornerRadii, VisualEffectView::Material material,
                             std::function<void(ui::Size)> setPanelSize, std::function<ui::View()> content)
        : cornerRadii_(cornerRadii), material_(material), setPanelSize_(std::move(setPanelSize)),
          content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

  private:
    ui::RectangleCornerRadii cornerRadii_;
    VisualEffectView::Material material_;
    std::function<void(ui::Size)> setPanelSize_;
    std::function<ui::View()> content_;
};
