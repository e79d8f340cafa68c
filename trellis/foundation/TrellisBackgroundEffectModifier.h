#pragma once
// The window-background material behind the kit's panes and sidebars: a menu-material
// visual-effect view blending behind the window, reaching past the top safe-area edge, that never
// takes a click meant for the views above it.
#include "platform/views/core/Modifier.h"

struct TrellisBackgroundEffectModifier final : ui::Modifier<TrellisBackgroundEffectModifier> {
    ui::View body(ui::Context& cx, ui::View content) const;
    bool operator==(const TrellisBackgroundEffectModifier&) const = default;
};
