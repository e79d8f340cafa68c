#include "platform/appkit/views/PlatformViewRepresentable.h"

#include "platform/appkit/views/HostingView.h"

#include <cmath>

namespace appkit {

void RepresentableSupport::attach(ui::Element& element, RepresentableSlot& slot) {
    HostingView* hosting = HostingView::forHost(element.host());
    if (!hosting)
        return;
    if (slot.controller)
        hosting->rootController().addChild(slot.controller);
    // The view joins the hosting view's subviews when the update ends, in tree order.
    hosting->setNeedsLayout(true);
}

void RepresentableSupport::detach(RepresentableSlot& slot) {
    if (slot.view)
        slot.view->removeFromSuperview();
    if (slot.controller)
        slot.controller->removeFromParent();
    slot = RepresentableSlot{};
}

ui::Size RepresentableSupport::defaultSize(const PlatformView& view, ui::ProposedSize proposal) {
    const ui::Size fitting = view.fittingSize();
    auto axis = [](std::optional<ui::CGFloat> proposed, ui::CGFloat fallback) {
        if (!proposed || !std::isfinite(*proposed))
            return fallback;
        return *proposed;
    };
    return {axis(proposal.width, fitting.width), axis(proposal.height, fitting.height)};
}

void RepresentableSupport::place(RepresentableSlot& slot, ui::Rect bounds) {
    if (!slot.view)
        return;
    // The engine's coordinates are the hosting view's own (flipped, origin at its top left); the
    // view may stand inside other platform views of the tree, below the hosting view.
    PlatformView* superview = slot.view->superview();
    const PlatformView* hosting = superview;
    while (hosting && !dynamic_cast<const HostingView*>(hosting))
        hosting = hosting->superview();
    if (superview && hosting && superview != hosting)
        bounds = superview->convertRectFromView(bounds, hosting);
    slot.view->setFrame(bounds);
}

void RepresentableSupport::draw(const RepresentableSlot& slot, const ui::Element& element,
                                ui::DrawContext& dc) {
    if (slot.view)
        slot.view->drawHierarchy(dc.list(), element.frame().origin);
}

bool RepresentableSupport::hitTest(const RepresentableSlot& slot, const ui::Element& element,
                                   ui::Point point) {
    return slot.view && !slot.view->isHidden() && element.frame().contains(point);
}

} // namespace appkit
