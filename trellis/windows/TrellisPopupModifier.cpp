/*
 * Hands the modifier's four inputs unchanged to TrellisPopup, centred behind the content.
 */
#include "trellis/windows/TrellisPopupModifier.h"

#include "trellis/windows/TrellisPopup.h"

ui::View TrellisPopupModifier::body(ui::Context&, ui::View content) const {
    return content.background(TrellisPopup(isPresented, alignment, material, popupContent),
                              ui::Alignment::center());
}
