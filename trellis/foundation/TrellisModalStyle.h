#pragma once
// How the kit's modal presents its content: as the platform popover attached to the modified
// view, or as a kit sheet window. Not coded and without equality, like the platform's anchor.
#include "platform/views/core/Geometry.h"
#include "platform/views/presentation/PopoverAttachmentAnchor.h"

#include <optional>

class TrellisModalStyle {
  public:
    enum class Case { popover, sheet };

    struct Popover {
        ui::PopoverAttachmentAnchor attachmentAnchor = ui::PopoverAttachmentAnchor::rect();
        /// The edge the arrow points from; none lets the platform choose.
        std::optional<ui::Edge> arrowEdge;
    };

    /// A kit sheet window (the default).
    static TrellisModalStyle sheet() { return TrellisModalStyle(Case::sheet, {}); }
    static TrellisModalStyle
    popover(ui::PopoverAttachmentAnchor attachmentAnchor = ui::PopoverAttachmentAnchor::rect(),
            std::optional<ui::Edge> arrowEdge = std::nullopt) {
        return TrellisModalStyle(Case::popover, {attachmentAnchor, arrowEdge});
    }

    Case kind() const { return kind_; }
    /// The payload of `popover`; null for `sheet`.
    const Popover* asPopover() const { return kind_ == Case::popover ? &popover_ : nullptr; }

  private:
    TrellisModalStyle(Case kind, Popover popover) : kind_(kind), popover_(popover) {}
    Case kind_;
    Popover popover_;
};
