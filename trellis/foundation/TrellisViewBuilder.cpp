/*
 * Runs a possibly empty view builder, and wraps a localised key as text.
 */
#include "trellis/foundation/TrellisViewBuilder.h"

#include "platform/views/core/Group.h"

ui::View callViewBuilderClosure(const TrellisViewBuilder& builder) {
    return builder ? builder() : ui::EmptyView();
}

ui::Text localizedKeyText(const ui::LocalizedStringKey& key) {
    return ui::Text(key);
}
