/*
 * Places a TrellisPopup, built from the modifier's fields, centred behind the content.
 */
#include "trellis/TrellisPopupModifier.h"

#include "trellis/TrellisPopup.h"

ui::View TrellisPopupModifier::body(ui::Context&, ui::View content) const {
    return content.background(TrellisPopup(isPresented, alignment, material, popupContent),
                              ui::Alignment::center());
}
