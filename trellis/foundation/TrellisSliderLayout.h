#pragma once
// How the kit slider arranges its label, slider and text box (see TrellisTextBoxLayout.h).
#include "trellis/foundation/TrellisTextBoxLayout.h"

struct TrellisSliderLayoutNames {
    static constexpr std::string_view typeName = "TrellisSliderLayout";
};
using TrellisSliderLayout = TrellisTextBoxLayout<TrellisSliderLayoutNames>;
