/*
 * Calls a view builder or yields an empty view when unset, and turns localized keys into text.
 */
#include "trellis/TrellisViewBuilder.h"

#include "platform/views/Group.h"

ui::View callViewBuilderClosure(const TrellisViewBuilder& builder) {
    return builder ? builder() : ui::EmptyView();
}

ui::Text localizedKeyText(const ui::LocalizedStringKey& key) {
    return ui::Text(key);
}
