/*
 * Returns the stored content as the body, so the parent sees one child.
 */
#include "childviews/UnaryView.h"

ui::View UnaryView::body(ui::Context&) const {
    return content_;
}
