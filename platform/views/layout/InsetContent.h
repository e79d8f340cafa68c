#pragma once
// What modifiers that inset their child by edge insets (padding, safe-area padding) share.
#include "platform/views/core/Element.h"

#include <algorithm>
#include <optional>

namespace ui {

/// The proposal left for content inset by `insets`: each given length shrinks, never below zero.
inline ProposedSize insetProposal(ProposedSize proposal, const EdgeInsets& insets) {
    auto shrink = [](std::optional<CGFloat> length, CGFloat by) -> std::optional<CGFloat> {
        if (!length)
            return std::nullopt;
        return std::max<CGFloat>(0, *length - by);
    };
    return {shrink(proposal.width, insets.horizontal()), shrink(proposal.height, insets.vertical())};
}

/// The inset child's value of `guide`, moved by the leading or top inset to where it lies in the
/// modifier's own bounds.
inline std::optional<CGFloat> insetChildAlignment(Element& element, ProposedSize proposal,
                                                  AlignmentGuide guide, const EdgeInsets& insets) {
    Element* child = element.child();
    const auto value =
        child ? child->explicitAlignment(insetProposal(proposal, insets), guide) : std::nullopt;
    if (!value)
        return std::nullopt;
    return *value + (guide.axis == Axis::horizontal ? insets.leading : insets.top);
}

} // namespace ui
