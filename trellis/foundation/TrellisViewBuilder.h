#pragma once
// View builders: the functions a kit container is given for its content, header or footer, and
// the two small closures that the kit's initialisers hand on in their place.
//
//     TrellisSection::withTitleKey("General", [&] { return ui::Group({launchAtLogin, showInMenu}); });
#include "platform/views/core/LocalizedStringKey.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/Text.h"

#include <functional>

/// A function without arguments that builds a view; kit containers store it and call it when
/// their body is built.
using TrellisViewBuilder = std::function<ui::View()>;

/// Calls `builder` once and returns the view it builds, unchanged; an empty builder builds the
/// empty view.
ui::View callViewBuilderClosure(const TrellisViewBuilder& builder);

/// The text of a localised key, looked up in the main bundle's default table.
ui::Text localizedKeyText(const ui::LocalizedStringKey& key);
