#pragma once
// How the marks of a kit stepper sit across its axis. Coded as the name of its case.
#include "platform/foundation/Coder.h"

enum class TrellisStepperAlignment { none, center, leading, trailing };

template <> struct foundation::RawStringEnum<TrellisStepperAlignment> {
    static constexpr std::string_view typeName = "TrellisStepperAlignment";
    static constexpr std::array cases{
        std::pair{TrellisStepperAlignment::none, std::string_view("none")},
        std::pair{TrellisStepperAlignment::center, std::string_view("center")},
        std::pair{TrellisStepperAlignment::leading, std::string_view("leading")},
        std::pair{TrellisStepperAlignment::trailing, std::string_view("trailing")},
    };
};
