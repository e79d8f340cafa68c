#pragma once
// The control size the kit's row layout gives its content; `automatic` leaves the choice to
// each control. Coded as the name of its case.
#include "platform/foundation/Coder.h"
#include "platform/views/Environment.h"

#include <optional>

enum class TrellisComposeControlSize { automatic, extraLarge, large, regular, small, mini };

template <> struct foundation::RawStringEnum<TrellisComposeControlSize> {
    static constexpr std::string_view typeName = "TrellisComposeControlSize";
    static constexpr std::array cases{
        std::pair{TrellisComposeControlSize::automatic, std::string_view("automatic")},
        std::pair{TrellisComposeControlSize::extraLarge, std::string_view("extraLarge")},
        std::pair{TrellisComposeControlSize::large, std::string_view("large")},
        std::pair{TrellisComposeControlSize::regular, std::string_view("regular")},
        std::pair{TrellisComposeControlSize::small, std::string_view("small")},
        std::pair{TrellisComposeControlSize::mini, std::string_view("mini")},
    };
};

/// The platform control size of `size`: none for `automatic` (each user supplies its own), the
/// size of the same name otherwise.
std::optional<ui::ControlSize> platformControlSize(TrellisComposeControlSize size);
