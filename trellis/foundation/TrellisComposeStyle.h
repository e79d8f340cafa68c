#pragma once
// How a row built on the kit's row layout presents itself: a regular row or one inside another
// control. Coded as the name of its case.
#include "platform/foundation/Coder.h"

enum class TrellisComposeStyle {
    regular,
    inline_, // "inline"; the trailing underscore only keeps the name clear of the C++ keyword
};

template <> struct foundation::RawStringEnum<TrellisComposeStyle> {
    static constexpr std::string_view typeName = "TrellisComposeStyle";
    static constexpr std::array cases{
        std::pair{TrellisComposeStyle::regular, std::string_view("regular")},
        std::pair{TrellisComposeStyle::inline_, std::string_view("inline")},
    };
};
