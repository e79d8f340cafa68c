/*
 * Defines the key: its name, a none default, and a reduce step; siblings none, top, bottom collect
 * top.
 */
#include "trellis/foundation/TrellisComposeIgnoreSafeAreaEdgesKey.h"

const ui::PreferenceKey<std::optional<ui::EdgeSet>> TrellisComposeIgnoreSafeAreaEdgesKey{
    "TrellisComposeIgnoreSafeAreaEdgesKey", std::nullopt,
    [](std::optional<ui::EdgeSet>& value, const std::optional<ui::EdgeSet>& next) {
        if (!value)
            value = next;
    }};
