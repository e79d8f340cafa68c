#pragma once
// The kit's popup: a floating panel beside the modified view, on the side `alignment` names,
// open while `isPresented` is true (see TrellisPopup.h). The modifier lays the popup's invisible
// platform view behind the modified view, at exactly its size.
#include "trellis/foundation/VisualEffectView.h"

#include "platform/views/core/Binding.h"
#include "platform/views/core/Modifier.h"

#include <functional>

struct TrellisPopupModifier final : ui::Modifier<TrellisPopupModifier> {
    TrellisPopupModifier(ui::Binding<bool> presented, ui::Alignment side,
                         VisualEffectView::Material background, std::function<ui::View()> content)
        : isPresented(std::move(presented)), alignment(side), material(background),
          popupContent(std::move(content)) {}

    ui::Binding<bool> isPresented;
    ui::Alignment alignment;
    VisualEffectView::Material material;
    std::function<ui::View()> popupContent;

    ui::View body(ui::Context& cx, ui::View content) const;
};
