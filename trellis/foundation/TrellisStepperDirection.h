#pragma once
// The axis of a kit stepper and the way its values grow: toward the trailing side, the leading
// side, upward or downward. Coded as the name of its case.
#include "platform/foundation/Coder.h"

enum class TrellisStepperDirection { horizontal, horizontalAlternate, vertical, verticalAlternate };

template <> struct foundation::RawStringEnum<TrellisStepperDirection> {
    static constexpr std::string_view typeName = "TrellisStepperDirection";
    static constexpr std::array cases{
        std::pair{TrellisStepperDirection::horizontal, std::string_view("horizontal")},
        std::pair{TrellisStepperDirection::horizontalAlternate, std::string_view("horizontalAlternate")},
        std::pair{TrellisStepperDirection::vertical, std::string_view("vertical")},
        std::pair{TrellisStepperDirection::verticalAlternate, std::string_view("verticalAlternate")},
    };
};
