#pragma once
// How the kit slider picker arranges its label, slider and text box (see TrellisTextBoxLayout.h).
#include "trellis/foundation/TrellisTextBoxLayout.h"

struct TrellisSliderPickerLayoutNames {
    static constexpr std::string_view typeName = "TrellisSliderPickerLayout";
};
using TrellisSliderPickerLayout = TrellisTextBoxLayout<TrellisSliderPickerLayoutNames>;
