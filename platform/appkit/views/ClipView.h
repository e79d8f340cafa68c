#pragma once
// The view a scroll view shows its document through: its bounds origin is the scroll position.
#include "platform/appkit/application/AnimationContext.h"
#include "platform/appkit/views/PlatformView.h"

#include <memory>

namespace appkit {

class ClipView : public PlatformView {
  public:
    ClipView();

    std::shared_ptr<PlatformView> documentView() const { return document_.lock(); }
    void setDocumentView(std::shared_ptr<PlatformView> view);
    /// The document's frame in this view's coordinates (empty without a document).
    Rect documentRect() const;
    /// Flipped when its document is, so that the document's top stays at the top.
    bool isFlipped() const override;

    /// Inside an animation group that allows implicit animation, the change animates.
    void setBoundsOrigin(Point origin) override;
    /// Scrolls to `point` at once.
    void scrollToPoint(Point point);
    /// `proposed` moved back inside the document, so no empty space shows past its edges.
    Rect constrainBoundsRect(Rect proposed) const;
    bool isAnimatingScroll() const { return animation_ && !animation_->isFinished(); }

  private:
    void applyBoundsOrigin(Point origin);
    std::weak_ptr<PlatformView> document_;
    std::shared_ptr<AnimationHandle> animation_;
};

} // namespace appkit
