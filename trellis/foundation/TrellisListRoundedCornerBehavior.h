#pragma once
// When the top (or bottom) row of a kit list takes the container's outer corner radius: never,
// always, only while the list has a fixed height, or only while it has not. Coded as the name of
// its case.
#include "platform/foundation/Coder.h"

enum class TrellisListRoundedCornerBehavior { never, always, fixedHeight, variableHeight };

template <> struct foundation::RawStringEnum<TrellisListRoundedCornerBehavior> {
    static constexpr std::string_view typeName = "TrellisListRoundedCornerBehavior";
    static constexpr std::array cases{
        std::pair{TrellisListRoundedCornerBehavior::never, std::string_view("never")},
        std::pair{TrellisListRoundedCornerBehavior::always, std::string_view("always")},
        std::pair{TrellisListRoundedCornerBehavior::fixedHeight, std::string_view("fixedHeight")},
        std::pair{TrellisListRoundedCornerBehavior::variableHeight, std::string_view("variableHeight")},
    };
};
