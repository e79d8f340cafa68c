/*
 * Builds the body by handing makeBody_ a fresh view of content_'s children.
 */
#include "childviews/UnaryVariadicView.h"

ui::View UnaryVariadicView::body(ui::Context&) const {
    return makeBody_(VariadicViewChildren(content_));
}
