#pragma once
// Trait keys of the child enumeration: the engine's trait keys, read back through
// `VariadicViewChildren::Element` and written on a view with `view.trait(key, value)`.
//
//     inline const ViewTraitKey<bool> isSeparatorHidden{"isSeparatorHidden", false};
//     row.trait(isSeparatorHidden, true);          // in the content
//     bool hidden = children[i][isSeparatorHidden];  // in the body
#include "platform/views/core/Traits.h"

template <class T> using ViewTraitKey = ui::ViewTraitKey<T>;
