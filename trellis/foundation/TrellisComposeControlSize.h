#pragma once
// The control size the kit's row layout gives its content; `automatic` leaves the choice to
// each control. Coded as the name of its case. The extra-large size exists from macOS 14 on.
#include "platform/foundation/Coder.h"
#include "platform/views/core/Environment.h"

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

/// Whether the running system has the case: `extraLarge` needs macOS 14 or later, the others are
/// always there. An unavailable case is left out of `allCases` and cannot be made from its raw
/// string (so it does not decode either).
bool isAvailable(TrellisComposeControlSize size);

template <>
std::optional<TrellisComposeControlSize>
foundation::fromRawValue<TrellisComposeControlSize>(std::string_view raw);
template <> std::vector<TrellisComposeControlSize> foundation::allCases<TrellisComposeControlSize>();

/// The platform control size of `size`: none for `automatic` and for a case the running system
/// lacks (each user supplies its own), the size of the same name otherwise.
std::optional<ui::ControlSize> platformControlSize(TrellisComposeControlSize size);
