/*
 * Maps the kit's control size to the platform's size of the same name, or to none for automatic.
 */
#include "trellis/TrellisComposeControlSize.h"

std::optional<ui::ControlSize> platformControlSize(TrellisComposeControlSize size) {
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
    // Reached only for a value outside the named cases, which then acts like automatic.
    return std::nullopt;
}
