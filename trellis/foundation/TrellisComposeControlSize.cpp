/*
 * Hides the extraLarge size unless the operating system is at least version 14. Raw-value lookup,
 * the case list and the platform mapping all consult isAvailable, so an unavailable size cannot be
 * parsed, listed or mapped.
 */
#include "trellis/foundation/TrellisComposeControlSize.h"

#include "platform/foundation/ProcessInfo.h"

bool isAvailable(TrellisComposeControlSize size) {
    return size != TrellisComposeControlSize::extraLarge ||
           foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(14);
}

template <>
std::optional<TrellisComposeControlSize>
foundation::fromRawValue<TrellisComposeControlSize>(std::string_view raw) {
    // Cases are checked in RawStringEnum order; a name that matches an unavailable size yields
    // none rather than another case.
    for (const auto& [size, name] : RawStringEnum<TrellisComposeControlSize>::cases)
        if (name == raw && isAvailable(size))
            return size;
    return std::nullopt;
}

template <> std::vector<TrellisComposeControlSize> foundation::allCases<TrellisComposeControlSize>() {
    std::vector<TrellisComposeControlSize> sizes;
    for (const auto& [size, name] : RawStringEnum<TrellisComposeControlSize>::cases)
        if (isAvailable(size))
            sizes.push_back(size);
    return sizes;
}

std::optional<ui::ControlSize> platformControlSize(TrellisComposeControlSize size) {
    // Both automatic and an unavailable extraLarge give none.
    if (!isAvailable(size))
        return std::nullopt;
    switch (size) {
    case TrellisComposeControlSize::automatic:
        return std::nullopt;
    case TrellisComposeControlSize::extraLarge:
        return ui::ControlSize::extraLarge;
    case TrellisComposeControlSize::large:
        return ui::ControlSize::large;
    case TrellisComposeControlSize::regular:
        return ui::ControlSize::regular;
    case TrellisComposeControlSize::small:
        return ui::ControlSize::small;
    case TrellisComposeControlSize::mini:
        return ui::ControlSize::mini;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}
