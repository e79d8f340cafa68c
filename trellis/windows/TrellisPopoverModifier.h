#pragma once
// Opens a popover next to a view without a click: when the pointer rests on it (the hover
// trigger: show delay, hide delay and throttle, through BooleanThrottleDebouncedModifier) or when
// the user presses firmly on it (the force-touch trigger: the popover fades in with the pressure
// and pops at the deep press). The trigger and the shade come from the environment
// (`trellisPopoverTrigger`, `trellisPopoverShade`), so a whole subtree can switch at once.
//
// While the popover is open, a soft, blurred, rounded shade lies behind the anchor. The anchor is
// widened by `padding` on every edge for hover tracking, the shade and the popover's anchor
// rectangle, while the wrapper keeps the content's own layout size.
//
//     label.modifier(TrellisPopoverModifier(ui::PopoverAttachmentAnchor::rect(), ui::Edge::bottom, 6,
//                                           [] { return ui::Text("Details").padding(); }))
#include "trellis/foundation/ForceTouchGesture.h"
#include "trellis/foundation/TrellisPopoverTrigger.h"

#include "platform/views/core/Modifier.h"
#include "platform/views/presentation/PopoverAttachmentAnchor.h"

#include <functional>
#include <optional>

struct TrellisPopoverModifier final : ui::Modifier<TrellisPopoverModifier> {
    TrellisPopoverModifier(ui::PopoverAttachmentAnchor anchor, std::optional<ui::Edge> edge,
                           ui::CGFloat inset, std::function<ui::View()> content)
        : attachmentAnchor(anchor), arrowEdge(edge), padding(inset), popoverContent(std::move(content)) {}

    ui::PopoverAttachmentAnchor attachmentAnchor;
    /// The side of the anchor the popover opens on; none lets the platform choose.
    std::optional<ui::Edge> arrowEdge;
    ui::CGFloat padding;
    std::function<ui::View()> popoverContent;

    ui::View body(ui::Context& cx, ui::View content) const;

    /// The force-touch fade: how far `progress` is past `threshold` on the way to a full press,
    /// in 0...1. A threshold of 1 or more shows the popover only at a full press.
    static double fadeOpacity(ui::CGFloat progress, ui::CGFloat threshold);
};
