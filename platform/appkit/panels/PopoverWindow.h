#pragma once
// The window side of a declarative popover: a borderless, shadowed child window of the
// presenting view's window that draws a rounded bubble with an arrow pointing at the anchor and
// hosts the popover's content inside it. It is placed on the requested side of the anchor (the
// opposite side when the screen has no room there), kept on the screen, follows its content's
// size, and closes itself on a click outside it (the click still reaches its target), on Escape
// (which it takes) and when the presenting window closes.
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/drawing/Shape.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/presentation/Popover.h"
#include "platform/views/presentation/Sheet.h"

#include <memory>
#include <optional>

namespace appkit {

/// Where a popover goes: its window frame (screen coordinates), the side of the anchor it opened
/// on, and where along its own arrow side the arrow's tip sits (from the window's top or left).
struct PopoverPlacement {
    Rect frame;
    ui::Edge edge = ui::Edge::top;
    CGFloat arrowPosition = 0;
    friend bool operator==(const PopoverPlacement&, const PopoverPlacement&) = default;
};

/// The bubble's measures, in points.
struct PopoverMetrics {
    static constexpr CGFloat arrowLength = 10;
    static constexpr CGFloat arrowWidth = 22;
    static constexpr CGFloat cornerRadius = 10;
    /// Least distance kept from the edges of the screen's visible frame.
    static constexpr CGFloat screenMargin = 6;
};

/// Places a bubble whose content is `contentSize` beside `anchor` (screen coordinates) within
/// `visibleFrame`: on `preferred`'s side when it has room, else on the opposite side when that
/// has room, else on `preferred`'s side anyway; with no preference, the first side with room
/// among top, bottom, trailing and leading.
PopoverPlacement placePopover(Rect anchor, Size contentSize, std::optional<ui::Edge> preferred,
                              Rect visibleFrame);

/// The bubble outline for a popover that opened on `edge` of its anchor: a rounded rectangle
/// with the arrow on the side facing the anchor, its tip at `arrowPosition` along that side.
class PopoverBubble final : public ui::Shape, public ui::ShapeViewMethods<PopoverBubble> {
  public:
    PopoverBubble(ui::Edge edge, CGFloat arrowPosition) : edge_(edge), arrowPosition_(arrowPosition) {}
    ui::Path path(Rect rect) const override;
    std::string name() const override { return "PopoverBubble"; }

  private:
    ui::Edge edge_;
    CGFloat arrowPosition_;
};

/// The borderless window of a popover: transparent around the bubble, shadowed, never main.
class PopoverWindow final : public Window {
  public:
    PopoverWindow();
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
};

class HostedPopover final : public ui::PresentedPopover, public std::enable_shared_from_this<HostedPopover> {
  public:
    /// Opens a popover beside `request.anchorRect` of `presenter`; null when the presenter has
    /// no window.
    static std::shared_ptr<HostedPopover> present(HostingView& presenter, ui::PopoverRequest request);
    ~HostedPopover() override;

    void update(const ui::View& content, const ui::EnvironmentValues& environment, Rect anchorRect,
                std::optional<ui::Edge> arrowEdge) override;
    void dismiss() override;

    PopoverWindow& window() const { return *window_; }
    HostingView& hostingView() const { return *hostingView_; }
    const PopoverPlacement& placement() const { return placement_; }
    bool isClosed() const { return closed_; }

  private:
    HostedPopover() = default;
    Rect anchorOnScreen() const;
    Rect visibleFrame() const;
    void showContent();
    void contentSizeChanged(Size size);
    void place();
    void installMonitors();
    void removeMonitors();
    bool isInsidePopover(const Window* window) const;
    void closeFromPopover();
    void finishClosing();
    /// How strongly the content shows now (0 to 1), drawing it if needed.
    double measureContentOpacity();
    /// The bubble shows as strongly as its content, and the window only while that shows at all.
    void followContentOpacity();
    void contentDrawn();

    std::weak_ptr<HostingView> presenter_;
    std::shared_ptr<PopoverWindow> window_;
    std::shared_ptr<HostingView> hostingView_;
    ui::View content_;
    ui::EnvironmentValues environment_;
    Rect anchorRect_;
    std::optional<ui::Edge> arrowEdge_;
    Size contentSize_;
    PopoverPlacement placement_;
    std::function<void()> onDismissedByHost_;
    ui::DismissAction dismissAction_;
    EventMonitor pointerMonitor_;
    EventMonitor keyMonitor_;
    ObserverToken parentClosing_;
    bool closed_ = false;
    std::shared_ptr<double> contentOpacity_ = std::make_shared<double>(1);
    double shownOpacity_ = 1;
    bool followScheduled_ = false;
};

} // namespace appkit
