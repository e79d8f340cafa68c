/*
 * Places and runs a popover: a borderless child window holding a rounded bubble whose arrow points
 * at an anchor rect in the presenting view. `placePopover` picks the side of the anchor with room
 * and slides the frame along that side to stay on the visible frame; `PopoverBubble::path` draws
 * the outline with the arrow where the placement put it. `HostedPopover::present` measures the
 * content, places the window, then builds the root view from that placement. Later size changes
 * and fades come back through callbacks from the content and re-run placement or chrome on the
 * next main-queue turn. Escape, a press outside the popover, the parent window closing or the
 * dismiss action close it.
 */
#include "platform/appkit/panels/PopoverWindow.h"

#include "platform/appkit/application/Application.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/core/Element.h"
#include "platform/views/drawing/Color.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <variant>

namespace appkit {

namespace {

using ui::Edge;

/// The opacity of the most opaque thing drawn by `commands`, from the layers around it; 0 when
/// nothing is drawn.
double strongestOpacity(const std::vector<ui::dl::Command>& commands, std::size_t from) {
    // A stack of effective opacities, one entry per open push; the base entry 1 stands for the
    // drawing the commands land in.
    std::vector<double> layers{1};
    double strongest = 0;
    // Only commands appended from `from` on are looked at, so only the content drawn by one node
    // counts.
    for (std::size_t i = from; i < commands.size(); ++i) {
        const ui::dl::Command& command = commands[i];
        // Nested layers multiply: a draw inside layers of 0.5 and 0.4 counts as 0.2. Clips,
        // transforms and masks push the current value unchanged, so each Pop matches a push. The
        // base entry is never popped. Any other command counts as a draw at the current opacity.
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
            layers.push_back(layers.back() * layer->opacity);
        else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                 std::holds_alternative<ui::dl::PushTransform>(command) ||
                 std::holds_alternative<ui::dl::PushMask>(command))
            layers.push_back(layers.back());
        else if (std::holds_alternative<ui::dl::Pop>(command))
            layers.size() > 1 ? layers.pop_back() : void();
        else
            strongest = std::max(strongest, layers.back());
    }
    return strongest;
}

/// Draws the popover's content and notes how strongly it shows, so that the bubble around it
/// shows as strongly: a content faded out entirely leaves no empty bubble on the screen.
class ContentOpacityNode final : public ui::ModifierNode {
  public:
    // `opacity` is shared with the popover, which reads it after each drawing. `drawn` tells the
    // popover a drawing happened, even one it did not ask for.
    ContentOpacityNode(ui::View content, std::shared_ptr<double> opacity, std::function<void()> drawn)
        : ModifierNode(std::move(content)), opacity_(std::move(opacity)), drawn_(std::move(drawn)) {}
    void draw(const ui::Element& element, ui::DrawContext& dc) const override {
        // The command count before drawing marks where this content's own commands begin in the
        // shared list.
        const std::size_t from = dc.list().commands.size();
        ModifierNode::draw(element, dc);
        *opacity_ = strongestOpacity(dc.list().commands, from);
        if (drawn_)
            drawn_();
    }
    std::string debugName() const override { return "popoverContentOpacity"; }

  private:
    std::shared_ptr<double> opacity_;
    std::function<void()> drawn_;
};

Edge opposite(Edge edge) {
    switch (edge) {
    case Edge::top:
        return Edge::bottom;
    case Edge::bottom:
        return Edge::top;
    case Edge::leading:
        return Edge::trailing;
    case Edge::trailing:
        return Edge::leading;
    }
    return Edge::top;
}

bool isVertical(Edge edge) {
    return edge == Edge::top || edge == Edge::bottom;
}

/// `value` kept in [low, high]; the middle of the range when it is empty.
CGFloat clampInto(CGFloat value, CGFloat low, CGFloat high) {
    // An empty range happens when the content is wider than the visible frame less its margins;
    // centring then splits the overflow evenly. For example, low 10 and high 4 give 7.
    if (high < low)
        return (low + high) / 2;
    return std::clamp(value, low, high);
}

/// The frame on `edge` of the anchor, before it is kept on the screen.
Rect frameOnEdge(Rect anchor, Size content, Edge edge) {
    // Screen coordinates with y up: `top` puts the frame above the anchor. The arrow's strip adds
    // to the dimension that points away from the anchor, and the frame is centred on the anchor
    // along the other one.
    const CGFloat length = PopoverMetrics::arrowLength;
    switch (edge) {
    case Edge::top:
        return {anchor.midX() - content.width / 2, anchor.maxY(), content.width, content.height + length};
    case Edge::bottom:
        return {anchor.midX() - content.width / 2, anchor.minY() - content.height - length, content.width,
                content.height + length};
    case Edge::trailing:
        return {anchor.maxX(), anchor.midY() - content.height / 2, content.width + length, content.height};
    case Edge::leading:
        return {anchor.minX() - content.width - length, anchor.midY() - content.height / 2,
                content.width + length, content.height};
    }
    return {};
}

bool hasRoom(Rect frame, Edge edge, Rect visible) {
    // Only the far side in the direction of `edge` is checked. The frame is slid along the other
    // axis later, so its sideways overflow does not count here.
    const CGFloat margin = PopoverMetrics::screenMargin;
    switch (edge) {
    case Edge::top:
        return frame.maxY() <= visible.maxY() - margin;
    case Edge::bottom:
        return frame.minY() >= visible.minY() + margin;
    case Edge::trailing:
        return frame.maxX() <= visible.maxX() - margin;
    case Edge::leading:
        return frame.minX() >= visible.minX() + margin;
    }
    return false;
}

Edge chooseEdge(Rect anchor, Size content, std::optional<Edge> preferred, Rect visible) {
    // A preferred edge falls back only to its opposite. When neither has room the preferred edge
    // is kept anyway, and sliding then clamps what it can.
    if (preferred) {
        for (Edge edge : {*preferred, opposite(*preferred)})
            if (hasRoom(frameOnEdge(anchor, content, edge), edge, visible))
                return edge;
        return *preferred;
    }
    // With no preference, the first edge with room in this fixed order wins; when none has room,
    // the popover goes above.
    for (Edge edge : {Edge::top, Edge::bottom, Edge::trailing, Edge::leading})
        if (hasRoom(frameOnEdge(anchor, content, edge), edge, visible))
            return edge;
    return Edge::top;
}

/// The arrow's tip along a side of `length`, kept clear of the rounded corners.
CGFloat clampArrow(CGFloat position, CGFloat length) {
    // The arrow's base, half its width on each side of the tip, must stay on the straight part of
    // the side, clear of the corner's curve.
    const CGFloat inset = PopoverMetrics::cornerRadius + PopoverMetrics::arrowWidth / 2;
    return clampInto(position, inset, length - inset);
}

} // namespace

PopoverPlacement placePopover(Rect anchor, Size contentSize, std::optional<Edge> preferred,
                              Rect visibleFrame) {
    const Edge edge = chooseEdge(anchor, contentSize, preferred, visibleFrame);
    Rect frame = frameOnEdge(anchor, contentSize, edge);
    const CGFloat margin = PopoverMetrics::screenMargin;
    // `frame` is a copy that is slid below and written back into the placement at the end; the
    // arrow position is filled in per axis.
    PopoverPlacement placement{frame, edge, 0};
    // The frame slides across to stay within the margins. The arrow then points back at the
    // anchor's middle: with the anchor's midX at 50 and a frame slid to start at 20, the tip sits
    // 30 from the frame's left before clamping.
    if (isVertical(edge)) {
        frame.origin.x = clampInto(frame.minX(), visibleFrame.minX() + margin,
                                   visibleFrame.maxX() - margin - frame.width());
        placement.arrowPosition = clampArrow(anchor.midX() - frame.minX(), frame.width());
    } else {
        frame.origin.y = clampInto(frame.minY(), visibleFrame.minY() + margin,
                                   visibleFrame.maxY() - margin - frame.height());
        // Measured from the window's top, as the bubble is drawn.
        placement.arrowPosition = clampArrow(frame.maxY() - anchor.midY(), frame.height());
    }
    placement.frame = frame;
    return placement;
}

// MARK: Bubble

ui::Path PopoverBubble::path(Rect rect) const {
    const CGFloat length = PopoverMetrics::arrowLength;
    const CGFloat halfWidth = PopoverMetrics::arrowWidth / 2;
    // `edge_` is the anchor side the popover sits on, so the arrow goes on the bubble's opposite
    // side, facing the anchor. The path is in the window's top-left coordinates, y down.
    const Edge arrowSide = opposite(edge_);
    // The body is the rectangle less the arrow's strip on the side facing the anchor.
    CGFloat x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    switch (arrowSide) {
    case Edge::top:
        y0 += length;
        break;
    case Edge::bottom:
        y1 -= length;
        break;
    case Edge::leading:
        x0 += length;
        break;
    case Edge::trailing:
        x1 -= length;
        break;
    }
    // The radius shrinks to half the body's smaller dimension so corners never overlap on a tiny
    // body, and never goes below 0.
    const CGFloat r =
        std::max<CGFloat>(0, std::min({PopoverMetrics::cornerRadius, (x1 - x0) / 2, (y1 - y0) / 2}));
    // 0.5523 is the usual control-point factor for approximating a quarter circle with one cubic
    // Bézier.
    const CGFloat k = r * 0.5523;
    const CGFloat along = isVertical(arrowSide) ? rect.minX() : rect.minY();
    // `a` is the tip's absolute coordinate along the arrow's side. It is clamped again against the
    // radius actually used, which can be smaller than the metric.
    const CGFloat a =
        along + clampInto(arrowPosition_, r + halfWidth,
                          (isVertical(arrowSide) ? rect.width() : rect.height()) - r - halfWidth);

    ui::Path path;
    // The outline runs top edge left to right, right side down, bottom right to left, then left
    // side up. Each side's arrow is inserted mid-side as a tip pushed outward into the stripped
    // strip.
    path.move({x0 + r, y0});
    if (arrowSide == Edge::top) {
        path.addLine({a - halfWidth, y0});
        path.addLine({a, y0 - length});
        path.addLine({a + halfWidth, y0});
    }
    path.addLine({x1 - r, y0});
    path.addCurve({x1 - r + k, y0}, {x1, y0 + r - k}, {x1, y0 + r});
    if (arrowSide == Edge::trailing) {
        path.addLine({x1, a - halfWidth});
        path.addLine({x1 + length, a});
        path.addLine({x1, a + halfWidth});
    }
    path.addLine({x1, y1 - r});
    path.addCurve({x1, y1 - r + k}, {x1 - r + k, y1}, {x1 - r, y1});
    if (arrowSide == Edge::bottom) {
        path.addLine({a + halfWidth, y1});
        path.addLine({a, y1 + length});
        path.addLine({a - halfWidth, y1});
    }
    path.addLine({x0 + r, y1});
    path.addCurve({x0 + r - k, y1}, {x0, y1 - r + k}, {x0, y1 - r});
    if (arrowSide == Edge::leading) {
        path.addLine({x0, a + halfWidth});
        path.addLine({x0 - length, a});
        path.addLine({x0, a - halfWidth});
    }
    path.addLine({x0, y0 + r});
    path.addCurve({x0, y0 + r - k}, {x0 + r - k, y0}, {x0 + r, y0});
    path.closeSubpath();
    return path;
}

// MARK: Window

PopoverWindow::PopoverWindow() : Window(Rect{}, WindowStyleMask::borderless()) {
    // A transparent, non-opaque window shows only the bubble's path; the shadow follows that
    // shape.
    setOpaque(false);
    setBackgroundColor(ui::RGBA{0, 0, 0, 0});
    setHasShadow(true);
    setMovable(false);
    setAnimationBehavior(WindowAnimationBehavior::utilityWindow);
}

// MARK: Presentation

std::shared_ptr<HostedPopover> HostedPopover::present(HostingView& presenter, ui::PopoverRequest request) {
    Window* parent = presenter.window();
    // Placement is computed from the parent window's frame, so a presenter outside any window
    // cannot show a popover. Null is returned after a note on stderr.
    if (!parent) {
        std::fprintf(stderr, "appkit: a popover needs its presenting view to be in a window\n");
        return nullptr;
    }
    // Built with `new` because the constructor is private to the class.
    std::shared_ptr<HostedPopover> popover(new HostedPopover());
    popover->presenter_ = std::static_pointer_cast<HostingView>(presenter.sharedView());
    popover->onDismissedByHost_ = std::move(request.onDismissedByHost);
    std::weak_ptr<HostedPopover> weak = popover;
    // The action holds the popover weakly, so content keeping it in its environment does not keep
    // the popover alive.
    popover->dismissAction_ = ui::DismissAction([weak] {
        if (auto self = weak.lock())
            self->closeFromPopover();
    });
    popover->content_ = std::move(request.content);
    popover->environment_ = std::move(request.environment);
    popover->anchorRect_ = request.anchorRect;
    popover->arrowEdge_ = request.arrowEdge;

    popover->window_ = std::make_shared<PopoverWindow>();
    popover->window_->setReleasedWhenClosed(false);
    popover->hostingView_ = std::make_shared<HostingView>(ui::View());
    popover->hostingView_->setSizingOptions(HostingSizingOptions::none());
    popover->window_->setContentView(popover->hostingView_);

    // The content's own size decides where the bubble goes and how large it is.
    popover->hostingView_->setRootView(ui::View(popover->content_).fixedSize());
    popover->hostingView_->setEnvironment(
        popover->environment_.with(ui::env::dismiss, popover->dismissAction_));
    popover->contentSize_ = popover->hostingView_->fittingSize();
    // `place` must run before `showContent`, which reads the placement's edge and arrow position.
    popover->place();
    popover->showContent();

    // The window is only shown here, and only when the content draws with some opacity.
    popover->followContentOpacity();
    popover->installMonitors();
    popover->parentClosing_ = NotificationCenter::defaultCenter().addObserver(
        Window::willCloseNotification, parent, [weak](const Notification&) {
            if (auto self = weak.lock())
                self->closeFromPopover();
        });
    return popover;
}

HostedPopover::~HostedPopover() {
    // Dropped without a dismiss: the window is closed and monitors removed, but the presenter is
    // not called back.
    if (!closed_ && window_) {
        closed_ = true;
        removeMonitors();
        window_->close();
    }
}

Rect HostedPopover::anchorOnScreen() const {
    auto presenter = presenter_.lock();
    Window* parent = presenter ? presenter->window() : nullptr;
    if (!parent)
        return {};
    // Tree coordinates (top left, y down) to the window's top-left space, then to the screen.
    const Rect view = presenter->frameInWindowTopLeft();
    const Rect frame = parent->frame();
    const CGFloat top = view.minY() + anchorRect_.minY();
    return {frame.minX() + view.minX() + anchorRect_.minX(), frame.maxY() - top - anchorRect_.height(),
            anchorRect_.width(), anchorRect_.height()};
}

Rect HostedPopover::visibleFrame() const {
    auto presenter = presenter_.lock();
    std::optional<Screen> screen =
        presenter && presenter->window() ? presenter->window()->screen() : std::nullopt;
    if (!screen)
        screen = Screen::main();
    // With no screen at all, a huge frame leaves the placement unclamped.
    return screen ? screen->visibleFrame : Rect{-1e6, -1e6, 2e6, 2e6};
}

void HostedPopover::place() {
    placement_ = placePopover(anchorOnScreen(), contentSize_, arrowEdge_, visibleFrame());
    // The frame is set only when it differs, so re-placing with an unchanged result does not touch
    // the window.
    if (window_->frame() != placement_.frame)
        window_->setFrame(placement_.frame, true);
}

void HostedPopover::showContent() {
    const PopoverBubble bubble(placement_.edge, placement_.arrowPosition);
    ui::EdgeSet arrowStrip;
    // The padding goes on the content's side facing the anchor, where the bubble's arrow is drawn.
    // A popover above the anchor, for example, is padded at its bottom.
    switch (placement_.edge) {
    case ui::Edge::top:
        arrowStrip = ui::EdgeSet::bottom();
        break;
    case ui::Edge::bottom:
        arrowStrip = ui::EdgeSet::top();
        break;
    case ui::Edge::leading:
        arrowStrip = ui::EdgeSet::trailing();
        break;
    case ui::Edge::trailing:
        arrowStrip = ui::EdgeSet::leading();
        break;
    }
    std::weak_ptr<HostedPopover> weak = weak_from_this();
    // Content reports its own size changes, such as text growing, so the window can be re-placed
    // around the new size.
    const ui::View content = ui::View(content_).fixedSize().onSizeChange([weak](Size size) {
        if (auto self = weak.lock())
            self->contentSizeChanged(size);
    });
    // The bubble's fill and stroke take the content's last measured opacity, captured by value. A
    // new opacity needs the root rebuilt, which `followContentOpacity` does.
    const double chrome = shownOpacity_;
    const auto drawn = [weak] {
        if (auto self = weak.lock())
            self->contentDrawn();
    };
    // The root fills the window from its top-left corner, so the bubble's rect matches the frame
    // that `placePopover` sized.
    ui::View root = ui::View::make<ContentOpacityNode>(content, contentOpacity_, drawn)
                        .padding(arrowStrip, PopoverMetrics::arrowLength)
                        .background(bubble.fill(ui::Color(ui::RGBA{0.97, 0.97, 0.97, 1})).opacity(chrome))
                        .overlay(bubble.stroke(ui::Color(ui::RGBA{0, 0, 0, 0.14}), 1).opacity(chrome))
                        .frame({.maxWidth = ui::infinity,
                                .maxHeight = ui::infinity,
                                .alignment = ui::Alignment::topLeading()});
    hostingView_->setRootView(root);
    hostingView_->setEnvironment(environment_.with(ui::env::dismiss, dismissAction_));
}

void HostedPopover::contentSizeChanged(Size size) {
    // Equal sizes return early, so layouts that report the same size do not queue more passes.
    if (closed_ || size == contentSize_)
        return;
    contentSize_ = size;
    // Not inside the layout that reported it: the window moves on the next turn.
    std::weak_ptr<HostedPopover> weak = weak_from_this();
    dispatch::DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (!self || self->closed_)
            return;
        const PopoverPlacement before = self->placement_;
        self->place();
        // The bubble's shape depends only on its edge and arrow position; a move that keeps both
        // needs no new root view.
        if (self->placement_.edge != before.edge || self->placement_.arrowPosition != before.arrowPosition)
            self->showContent();
    });
}

void HostedPopover::update(const ui::View& content, const ui::EnvironmentValues& environment, Rect anchorRect,
                           std::optional<ui::Edge> arrowEdge) {
    // Once closed, updates are ignored.
    if (closed_)
        return;
    content_ = content;
    environment_ = environment;
    anchorRect_ = anchorRect;
    arrowEdge_ = arrowEdge;
    place();
    showContent();
    followContentOpacity();
}

double HostedPopover::measureContentOpacity() {
    // Building the display list draws the content, which runs `ContentOpacityNode::draw` and
    // writes `contentOpacity_`. The value read afterwards comes from this pass.
    hostingView_->updateIfNeeded();
    hostingView_->host().displayList(); // drawing the content measures it
    return *contentOpacity_;
}

void HostedPopover::followContentOpacity() {
    if (closed_)
        return;
    const double opacity = measureContentOpacity();
    // The chrome is rebuilt only when the opacity changed, so the bubble fades with the content.
    if (opacity != shownOpacity_) {
        shownOpacity_ = opacity;
        showContent();
    }
    // Nothing to see: no bubble, no shadow, nothing that takes clicks or the keyboard.
    if (opacity <= 0) {
        // The window is detached from the parent as well as hidden, so the parent's ordering
        // cannot bring it back while the content is invisible.
        if (Window* parent = window_->parent())
            parent->removeChildWindow(*window_);
        if (window_->isVisible())
            window_->orderOut();
        return;
    }
    if (!window_->isVisible()) {
        const auto presenter = presenter_.lock();
        Window* parent = presenter ? presenter->window() : nullptr;
        // With the presenter gone or out of a window there is nothing to attach to; the window
        // stays hidden.
        if (!parent)
            return;
        parent->addChildWindow(window_, WindowOrderingMode::above);
        window_->orderFront();
    }
    window_->displayIfNeeded();
}

void HostedPopover::contentDrawn() {
    // Drawn by an animation of its own (a fade): the bubble follows on the next turn, outside
    // the drawing.
    if (closed_ || *contentOpacity_ == shownOpacity_ || followScheduled_)
        return;
    followScheduled_ = true;
    std::weak_ptr<HostedPopover> weak = weak_from_this();
    dispatch::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) {
            self->followScheduled_ = false;
            self->followContentOpacity();
        }
    });
}

bool HostedPopover::isInsidePopover(const Window* window) const {
    // The parent chain is walked, so windows opened as children of the popover count as inside it.
    for (const Window* w = window; w; w = w->parent())
        if (w == window_.get())
            return true;
    return false;
}

void HostedPopover::installMonitors() {
    std::weak_ptr<HostedPopover> weak = weak_from_this();
    pointerMonitor_ = EventMonitors::addLocalMonitorForEvents(
        EventTypeMask::leftMouseDown() | EventTypeMask::rightMouseDown() | EventTypeMask::otherMouseDown(),
        [weak](const Event& event) -> std::optional<Event> {
            auto self = weak.lock();
            // Any press outside the popover's windows closes it, including one in the presenter's
            // own window.
            if (self && !self->closed_ && !self->isInsidePopover(event.window().get()))
                self->closeFromPopover();
            return event; // the click that closes the popover still reaches its target
        });
    keyMonitor_ = EventMonitors::addLocalMonitorForEvents(
        EventTypeMask::keyDown(), [weak](const Event& event) -> std::optional<Event> {
            auto self = weak.lock();
            if (!self || self->closed_ || event.keyCode() != KeyCode::escape)
                return event;
            auto presenter = self->presenter_.lock();
            const Window* target = event.window().get();
            // Key events with no window are credited to the key window.
            if (!target)
                target = Application::shared().keyWindow();
            // Escape closes the popover only when aimed at it or at its presenter's window. Other
            // windows keep their Escape, and the one that closes the popover is swallowed.
            const bool ours = self->isInsidePopover(target) || (presenter && target == presenter->window());
            if (!ours)
                return event;
            self->closeFromPopover();
            return std::nullopt;
        });
}

void HostedPopover::removeMonitors() {
    EventMonitors::removeMonitor(pointerMonitor_);
    EventMonitors::removeMonitor(keyMonitor_);
    pointerMonitor_.reset();
    keyMonitor_.reset();
    // The parent-closing observer's token is dropped along with the monitors, so no close path
    // reaches this popover again.
    parentClosing_.reset();
}

void HostedPopover::dismiss() {
    if (closed_)
        return;
    // Setting `closed_` first makes later closes from monitors, the observer or the destructor
    // return early.
    closed_ = true; // the presenter asked: it is not told back
    finishClosing();
}

void HostedPopover::closeFromPopover() {
    if (closed_)
        return;
    closed_ = true;
    // The host's callback, or closing the window, may drop the last outside reference. The local
    // copy keeps the object alive until this method returns.
    auto keep = shared_from_this();
    finishClosing();
    if (onDismissedByHost_)
        onDismissedByHost_();
}

void HostedPopover::finishClosing() {
    removeMonitors();
    // Detached from the parent before closing, as when it is hidden for zero opacity.
    if (Window* parent = window_->parent())
        parent->removeChildWindow(*window_);
    window_->close();
}

} // namespace appkit
