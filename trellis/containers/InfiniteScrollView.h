#pragma once
// A paged, endlessly scrollable strip on a platform scroll view. It shows nothing of its own: it
// holds an invisible document three pages long (an outer block of `spacing`, the centre block of
// exactly `size`, another outer block of `spacing`), reports through `offset` how far the user
// has scrolled from the centre and through `page` which page the user is on, and, when
// `wrapping`, jumps back to the centre after every page so that scrolling never reaches an end.
// What the user sees is drawn from the two values elsewhere.
//
//     InfiniteScrollView(InfiniteScrollViewDirection::horizontal, true, {300, 80}, 100,
//                        true, true, 0, shouldReset.binding(), offset.binding(), page.binding())
//         .frame(300, 80)
//
// It follows the scroll view's live-scroll notifications (trackpad gestures) and, when
// `allowsDragging`, click-and-drag through a local event monitor kept in the kit's
// `EventMonitorManager` under the coordinator's identifier. The monitor goes with the view: it is
// removed when the view is dismantled, when its coordinator goes, and when dragging is turned
// off; it reaches the coordinator and the scroll view weakly (it keeps neither alive). Each
// gesture counts its pages afresh. With `snapping`, a gesture that ends rests on a whole page
// (half a page counts as a page). Setting `shouldReset` scrolls to `initialOffset`
// (relative to the centre) at the next update and clears the flag.
//
// Below, s is `spacing` and the position is the clip view's bounds origin along the axis; the
// centre position is s. A `spacing` of zero or less has no pages: the strip reports its offset
// but never turns a page.
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/Event.h"
#include "platform/appkit/views/ClipView.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/foundation/Coder.h"
#include "platform/foundation/UUID.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/core/Binding.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

enum class InfiniteScrollViewDirection { horizontal, vertical };

template <> struct foundation::RawStringEnum<InfiniteScrollViewDirection> {
    static constexpr std::string_view typeName = "InfiniteScrollViewDirection";
    static constexpr std::array cases{
        std::pair{InfiniteScrollViewDirection::horizontal, std::string_view("horizontal")},
        std::pair{InfiniteScrollViewDirection::vertical, std::string_view("vertical")},
    };
};

class InfiniteScrollViewCoordinator;

class InfiniteScrollView final
    : public appkit::PlatformViewRepresentable<InfiniteScrollView, appkit::ScrollView,
                                               InfiniteScrollViewCoordinator> {
  public:
    using Coordinator = InfiniteScrollViewCoordinator;

    InfiniteScrollView(InfiniteScrollViewDirection scrollDirection, bool dragging, ui::Size visibleSize,
                       ui::CGFloat pageLength, bool snapsToPages, bool wraps, ui::CGFloat resetOffset,
                       ui::Binding<bool> resetRequest, ui::Binding<ui::CGFloat> offsetFromCentre,
                       ui::Binding<int> currentPage);

    /// This view with its two outer blocks painted red instead of clear (to see the pages).
    InfiniteScrollView debugged() const;

    std::shared_ptr<Coordinator> makeCoordinator() const;
    std::shared_ptr<appkit::ScrollView> makePlatformView(Context& context) const;
    /// Schedules, on the main queue after the current update, the coordinator's update with this
    /// value (and the animation in force where the view stands).
    void updatePlatformView(appkit::ScrollView& scrollView, Context& context) const;
    /// Stops the coordinator's monitor and notifications.
    static void dismantlePlatformView(appkit::ScrollView& scrollView, Coordinator& coordinator);

    /// The invisible document: outer block, centre block, outer block, along the axis.
    ui::View document() const;
    /// The document's size: 2s + the viewport length along the axis, the centre block across it.
    ui::Size documentSize() const;

    /// Animation of animated `offset` changes; taken from `trellisAnimationFast` at each update.
    ui::Animation animationFast;
    bool debug = false;
    InfiniteScrollViewDirection direction;
    bool allowsDragging;
    ui::Size size;
    ui::CGFloat spacing;
    bool snapping;
    bool wrapping;
    ui::CGFloat initialOffset;
    ui::Binding<bool> shouldReset;
    ui::Binding<ui::CGFloat> offset;
    ui::Binding<int> page;
};

/// Follows one infinite scroll view's scrolling; one per view instance, kept as long as it.
class InfiniteScrollViewCoordinator : public std::enable_shared_from_this<InfiniteScrollViewCoordinator> {
  public:
    enum class DraggingStage { invalid, preparing, dragging };

    explicit InfiniteScrollViewCoordinator(InfiniteScrollView parentView);
    InfiniteScrollViewCoordinator() = delete;
    /// Takes its drag monitor out of the registry.
    ~InfiniteScrollViewCoordinator();
    InfiniteScrollViewCoordinator(const InfiniteScrollViewCoordinator&) = delete;
    InfiniteScrollViewCoordinator& operator=(const InfiniteScrollViewCoordinator&) = delete;

    /// The latest view value (replaced at every update).
    InfiniteScrollView parent;
    /// Position at the start of the current gesture or after the last programmatic scroll.
    ui::CGFloat offsetOrigin = 0;
    /// `page` at the start of the current gesture.
    int pageOrigin = 0;
    /// Position seen by the previous live-scroll step.
    ui::CGFloat lastOffset = 0;
    /// Pages moved in the current gesture as counted so far (without wrapping).
    int lastPageOffset = 0;
    DraggingStage draggingStage = DraggingStage::invalid;
    /// Key of this coordinator's event monitor in the registry.
    const foundation::UUID id;

    // The scroll view's live-scroll notifications; a notification from anything but a scroll
    // view is ignored.
    void willStartLiveScroll(const appkit::Notification& notification);
    void didLiveScroll(const appkit::Notification& notification);
    void didEndLiveScroll(const appkit::Notification& notification);

    /// Resets to `initialOffset` when asked, and registers the drag monitor when dragging is on.
    void update(appkit::ScrollView& scrollView);
    /// Scrolls to `point` relative to the centre and reports it as the new offset.
    void scrollTo(appkit::ClipView& clipView, ui::Point point, bool animated);
    void changePage(int delta);
    /// Rests the strip on the nearest whole page (half a page counts).
    void snap(appkit::ClipView& clipView);
    /// The drag monitor's work for one left-button event; always hands the event back.
    static std::optional<appkit::Event>
    handleDrag(const std::weak_ptr<InfiniteScrollViewCoordinator>& coordinator, appkit::ClipView& clipView,
               appkit::ScrollView& scrollView, const appkit::Event& event);

    /// Starts following `scrollView`'s live-scroll notifications.
    void observe(appkit::ScrollView& scrollView);
    /// Removes the drag monitor and stops following the notifications.
    void stopObserving();

  private:
    ui::CGFloat along(ui::Point point) const;
    ui::Point pointAlong(ui::CGFloat value) const;
    /// Where the clip view is, or where it is heading while it animates there.
    ui::CGFloat position(const appkit::ClipView& clipView) const;
    ui::CGFloat centrePosition(const appkit::ClipView& clipView) const;
    bool hasPages() const { return parent.spacing > 0; }
    void reportOffset(ui::CGFloat position, bool animated);

    std::optional<ui::CGFloat> scrollTarget_;
    std::vector<appkit::ObserverToken> observers_;
};
