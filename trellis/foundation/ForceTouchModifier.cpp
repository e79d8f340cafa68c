/*
 * Rebuilds a ForceTouch view from the modifier's fields on each evaluation, with the content
 * returned by a closure.
 */
#include "trellis/foundation/ForceTouchModifier.h"

ui::View ForceTouchModifier::body(ui::Context&, ui::View content) const {
    return ForceTouch(configuration, threshold, gesture, [content] { return content; });
}
