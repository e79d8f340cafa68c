/*
 * Defines the `ButtonStyles` shortcuts: each builds its style with default arguments, except the
 * cosmetic one, which moves the given icon into its style.
 */
#include "trellis/controls/ButtonStyleAccessors.h"

namespace ButtonStyles {

TrellisButtonStyle trellis() {
    return TrellisButtonStyle();
}

TrellisProminentButtonStyle trellisProminent() {
    return TrellisProminentButtonStyle();
}

TrellisCosmeticButtonStyle trellisCosmetic(ui::Image icon) {
    return TrellisCosmeticButtonStyle(std::move(icon));
}

TrellisCompactButtonStyle trellisCompact() {
    return TrellisCompactButtonStyle();
}

} // namespace ButtonStyles
