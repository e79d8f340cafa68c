#pragma once
// Whether the corners of a kit picker grid on one edge take the outer radius. Coded as the name
// of its case.
#include "platform/foundation/Coder.h"

enum class TrellisPickerRoundedCornerBehavior { never, always };

template <> struct foundation::RawStringEnum<TrellisPickerRoundedCornerBehavior> {
    static constexpr std::string_view typeName = "TrellisPickerRoundedCornerBehavior";
    static constexpr std::array cases{
        std::pair{TrellisPickerRoundedCornerBehavior::never, std::string_view("never")},
        std::pair{TrellisPickerRoundedCornerBehavior::always, std::string_view("always")},
    };
};
