/*
 * Maps a button's role to a tint and passes three opacities of it to
 * `TrellisButtonStyle::standardBody`, which draws the button.
 */
#include "trellis/controls/TrellisProminentButtonStyle.h"

#include "platform/views/drawing/Color.h"
#include "trellis/controls/TrellisButtonStyle.h"

ui::AnyShapeStyle TrellisProminentButtonStyle::roleTint(std::optional<ui::ButtonRole> role) {
    // A missing role (nullopt) equals neither role, so it falls through to the current tint.
    if (role == ui::ButtonRole::cancel || role == ui::ButtonRole::destructive)
        return ui::Color::red();
    return ui::AnyShapeStyle::tint();
}

ui::View TrellisProminentButtonStyle::makeBody(ui::Context& cx,
                                               const ui::ButtonStyleConfiguration& configuration) const {
    const ui::AnyShapeStyle tint = roleTint(configuration.role);
    return TrellisButtonStyle::standardBody(cx, configuration,
                                            {tint.opacity(0.15), tint.opacity(0.25), tint.opacity(0.4)});
}
