/*
 * Sizes spacers and dividers from the stack axis they find in the environment, and draws dividers
 * as a thin fill in a colour set by the colour scheme. Spacers flex along the stack's axis from a
 * minimum upward, while dividers are one point thick across it.
 */
#include "platform/views/layout/Spacer.h"

#include "platform/views/layout/Stack.h"

namespace ui {

// Along a stack's axis the spacer takes the offer but never less than its minimum; a missing offer
// gives the minimum. Across the axis it takes 0. Example in a horizontal stack with no minLength:
// an offer of 0 or nil gives defaultSpacing, and an offer of 200 gives 200.
Size SpacerNode::sizeThatFits(ProposedSize proposal, const LeafContext& context) const {
    const CGFloat minimum = minLength_.value_or(defaultSpacing);
    const auto axis = context.environment()[env::stackAxis];
    auto grow = [&](std::optional<CGFloat> offered) { return std::max(minimum, offered.value_or(minimum)); };
    if (!axis)
        return {proposal.width.value_or(0), proposal.height.value_or(0)};
    if (*axis == Axis::horizontal)
        return {grow(proposal.width), 0};
    return {0, grow(proposal.height)};
}

bool SpacerNode::isEquivalent(const ViewNode& previous) const {
    const auto* other = dynamic_cast<const SpacerNode*>(&previous);
    return other && other->minLength_ == minLength_;
}

// In a horizontal stack the divider is a vertical one-point line. In a vertical stack or with no
// axis it is horizontal; a missing length is 0.
Size DividerNode::sizeThatFits(ProposedSize proposal, const LeafContext& context) const {
    const auto axis = context.environment()[env::stackAxis];
    if (axis == Axis::horizontal)
        return {1, proposal.height.value_or(0)};
    return {proposal.width.value_or(0), 1};
}

RGBA separatorColor(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? RGBA{1, 1, 1, 0.1} : RGBA{0, 0, 0, 0.1};
}

void DividerNode::draw(DrawContext& dc, Rect frame) const {
    // Empty or inverted frames add no fill.
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    dc.add(dl::FillPath{Path::rect(frame), separatorColor(dc.environment()[env::colorScheme])});
}

View Spacer(std::optional<CGFloat> minLength) {
    return View::make<SpacerNode>(minLength);
}
View Divider() {
    return View::make<DividerNode>();
}

} // namespace ui
