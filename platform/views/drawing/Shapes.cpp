/*
 * Inset paths of rounded rectangles shrink each corner radius by the inset amount, clamped at
 * zero, and a circle fills the largest square centred in its rect.
 */
#include "platform/views/drawing/Shapes.h"

namespace ui {

Path RoundedRectangle::insetPath(Rect rect, CGFloat amount) const {
    // Example: radius 8 inset by 3 becomes 5, and inset by 10 becomes 0 rather than negative.
    return Path::roundedRect(insetRect(rect, amount), std::max<CGFloat>(0, cornerRadius_ - amount), style_);
}

Path UnevenRoundedRectangle::insetPath(Rect rect, CGFloat amount) const {
    auto less = [amount](CGFloat r) { return std::max<CGFloat>(0, r - amount); };
    const RectangleCornerRadii inner(less(radii_.topLeading), less(radii_.bottomLeading),
                                     less(radii_.bottomTrailing), less(radii_.topTrailing));
    return Path::roundedRect(insetRect(rect, amount), inner, style_);
}

Path Circle::path(Rect rect) const {
    // Example: a 100 by 60 rect at the origin gives side 60 and the square {20, 0, 60, 60}.
    const CGFloat side = std::max<CGFloat>(0, std::min(rect.width(), rect.height()));
    return Path::ellipse({rect.midX() - side / 2, rect.midY() - side / 2, side, side});
}

} // namespace ui
