#pragma once
// A scroll view: a clip view over a document view, scrolled by the wheel and the trackpad,
// posting the platform's live-scroll notifications around gestures: a trackpad's, and a wheel's
// whose steps were given phases (ScrollWheelPhases.h). Lists and scroll views of the declarative
// tree are backed by one, so the kit can adjust it.
#include "platform/appkit/views/ClipView.h"
#include "platform/appkit/views/PlatformView.h"
#include "platform/views/drawing/Color.h"

#include <memory>
#include <string>

namespace appkit {

enum class ScrollElasticity : int { automatic = 0, none = 1, allowed = 2 };
enum class ScrollerStyle : int { legacy = 0, overlay = 1 };

class ScrollView : public PlatformView {
  public:
    inline static const std::string willStartLiveScrollNotification =
        "NSScrollViewWillStartLiveScrollNotification";
    inline static const std::string didLiveScrollNotification = "NSScrollViewDidLiveScrollNotification";
    inline static const std::string didEndLiveScrollNotification = "NSScrollViewDidEndLiveScrollNotification";

    /// Points scrolled per line of a wheel without precise deltas.
    static constexpr CGFloat lineScroll = 10;

    ScrollView();
    explicit ScrollView(Rect frame);

    std::shared_ptr<ClipView> contentView() const { return clipView_; }
    void setContentView(std::shared_ptr<ClipView> clipView);
    std::shared_ptr<PlatformView> documentView() const { return clipView_->documentView(); }
    void setDocumentView(std::shared_ptr<PlatformView> view) { clipView_->setDocumentView(std::move(view)); }
    /// The part of the document that shows, in the document's coordinates.
    Rect documentVisibleRect() const;

    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    void setHasVerticalScroller(bool has) { hasVerticalScroller_ = has; }
    bool hasHorizontalScroller() const { return hasHorizontalScroller_; }
    void setHasHorizontalScroller(bool has) { hasHorizontalScroller_ = has; }
    bool autohidesScrollers() const { return autohidesScrollers_; }
    void setAutohidesScrollers(bool hides) { autohidesScrollers_ = hides; }
    ScrollerStyle scrollerStyle() const { return scrollerStyle_; }
    void setScrollerStyle(ScrollerStyle style) { scrollerStyle_ = style; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws);
    ui::RGBA backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ui::RGBA color);
    ui::EdgeInsets contentInsets() const { return contentInsets_; }
    void setContentInsets(ui::EdgeInsets insets);
    bool automaticallyAdjustsContentInsets() const { return automaticallyAdjustsContentInsets_; }
    void setAutomaticallyAdjustsContentInsets(bool adjusts) { automaticallyAdjustsContentInsets_ = adjusts; }
    ScrollElasticity verticalScrollElasticity() const { return verticalElasticity_; }
    void setVerticalScrollElasticity(ScrollElasticity e) { verticalElasticity_ = e; }
    ScrollElasticity horizontalScrollElasticity() const { return horizontalElasticity_; }
    void setHorizontalScrollElasticity(ScrollElasticity e) { horizontalElasticity_ = e; }
    bool isLiveScrolling() const { return liveScrolling_; }

    /// Lays the clip view out inside the content insets.
    void tile();
    void scrollWheel(const Event& event) override;
    void draw(ui::DisplayList& list) const override;

  protected:
    void resizeSubviewsWithOldSize(Size oldSize) override;

  private:
    void scrollBy(CGFloat dx, CGFloat dy);
    void endLiveScroll();

    std::shared_ptr<ClipView> clipView_;
    bool hasVerticalScroller_ = false;
    bool hasHorizontalScroller_ = false;
    bool autohidesScrollers_ = false;
    ScrollerStyle scrollerStyle_ = ScrollerStyle::overlay;
    bool drawsBackground_ = true;
    ui::RGBA backgroundColor_{1, 1, 1, 1};
    ui::EdgeInsets contentInsets_;
    bool automaticallyAdjustsContentInsets_ = true;
    ScrollElasticity verticalElasticity_ = ScrollElasticity::automatic;
    ScrollElasticity horizontalElasticity_ = ScrollElasticity::automatic;
    bool liveScrolling_ = false;
};

} // namespace appkit
