/*
 * Runs the popup's panel for the representable. Each view update copies the environment and inputs
 * into the coordinator and, one main-queue turn later, opens or closes the panel. Opening makes a
 * panel whose hosting view shows the wrapped content, shows it a turn later and adds an event
 * monitor keyed by the coordinator's id. Closing goes through the panel's close, whose
 * windowWillClose callback clears the monitor, binding, frame observer and panel on a later turn.
 * The panel is placed again from the anchor's screen rectangle when it first shows, when its
 * content's frame changes and when an animated resize ends.
 */
#include "trellis/windows/TrellisPopup.h"

#include "trellis/foundation/AlignmentOpposite.h"
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/windows/TrellisPopupWrappingView.h"

#include "platform/appkit/views/HostingView.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Task.h"

// MARK: Coordinator

TrellisPopupCoordinator::~TrellisPopupCoordinator() {
    // The monitor is keyed by id_, so removing it here cannot affect another coordinator's
    // monitor.
    EventMonitorManager::shared().removeMonitor(ui::AnyHashable(id_));
    if (panel_) {
        // The delegate is cleared before close, so closing never calls windowWillClose on a
        // coordinator that is being destroyed.
        auto panel = std::move(panel_);
        panel->setDelegate({});
        panel->close();
    }
}

void TrellisPopupCoordinator::updatePresentation(bool presented,
                                                 const std::shared_ptr<appkit::PlatformView>& view) {
    // With no panel, a false value does nothing.
    if (!presented) {
        if (panel_)
            panel_->close(); // the rest happens in windowWillClose
        return;
    }
    // The anchor is refreshed even when a panel is already open, so later placements use the
    // current view.
    parentView_ = view;
    if (panel_)
        return;
    makePanel();
    if (!panel_)
        return;
    std::weak_ptr<TrellisPopupPanel> weakPanel = panel_;
    std::weak_ptr<TrellisPopupCoordinator> weakSelf = weak_from_this();
    // Showing waits one main-queue turn, and the panel may be closed or released by then, so such
    // a panel is skipped. Once it is key and in front, it is placed from its content view's
    // current size.
    dispatch::DispatchQueue::main().async([weakPanel, weakSelf] {
        auto panel = weakPanel.lock();
        if (!panel || panel->isClosed())
            return;
        panel->displayIfNeeded();
        panel->makeKeyAndOrderFront();
        auto self = weakSelf.lock();
        if (self && panel->contentView())
            self->placePanel(panel->contentView()->frame().size);
    });
    // From here on, any monitored event outside the panel closes the popup.
    installMonitor();
}

void TrellisPopupCoordinator::installMonitor() {
    std::weak_ptr<TrellisPopupCoordinator> weakSelf = weak_from_this();
    // The same id is the key that the destructor, windowWillClose and dismantlePlatformView pass
    // to removeMonitor.
    EventMonitorManager::shared().addMonitor(
        ui::AnyHashable(id_), monitoredEvents,
        [weakSelf](const appkit::Event& event) -> std::optional<appkit::Event> {
            auto self = weakSelf.lock();
            if (!self)
                return event;
            std::shared_ptr<appkit::Window> window = event.window();
            // Events aimed at the panel itself pass through untouched.
            if (window && self->panel_ && window.get() == self->panel_.get())
                return event;
            self->updatePresentation(false, self->parentView());
            return event; // the click or scroll that closes the popup still reaches its target
        });
}

void TrellisPopupCoordinator::makePanel() {
    panel_ = std::make_shared<TrellisPopupPanel>(parent_.sheetClosesOnDefocus);
    panel_->setDelegate(weak_from_this());
    std::weak_ptr<TrellisPopupPanel> weakPanel = panel_;
    // Every closure stored in the panel or the observer holds the coordinator and the panel
    // weakly, because the coordinator owns the panel; strong captures would keep both alive in a
    // cycle.
    std::weak_ptr<TrellisPopupCoordinator> weakCoordinator = weak_from_this();
    // placePanel does nothing while the frame animates, so this callback places the panel once the
    // animated resize ends.
    panel_->didFinishAnimatedResize = [weakCoordinator, weakPanel] {
        auto self = weakCoordinator.lock();
        auto panel = weakPanel.lock();
        if (self && panel && panel->contentView())
            self->placePanel(panel->contentView()->frame().size);
    };
    // The wrapping view reports its content's size here, and the panel resizes with its top edge
    // fixed.
    auto setPanelSize = [weakPanel](ui::Size size) {
        if (auto panel = weakPanel.lock())
            panel->resizeToContent(size);
    };
    // The panel is the content's environment object, and the root fills the hosting view with the
    // wrapping view aligned by opposite(parent_.alignment).
    const ui::View root =
        ui::View(TrellisPopupWrappingView(parent_.cornerRadii, parent_.material, setPanelSize, content_))
            .environmentObject(panel_)
            .frame({.maxWidth = ui::infinity,
                    .maxHeight = ui::infinity,
                    .alignment = opposite(parent_.alignment)});
    auto hostingView = std::make_shared<appkit::HostingView>(root);
    // The panel follows the size its content reports; the hosting view does not size it.
    hostingView->setSizingOptions(appkit::HostingSizingOptions::none());
    panel_->setContentView(hostingView);
    hostingView->setPostsFrameChangedNotifications(true);
    std::weak_ptr<TrellisPopupCoordinator> weakSelf = weak_from_this();
    // Every frame change of the hosting view, including each step caused by resizeToContent,
    // places the panel again. The token stays in frameObserver_ until windowWillClose resets it.
    frameObserver_ = appkit::NotificationCenter::defaultCenter().addObserver(
        appkit::PlatformView::frameDidChangeNotification, hostingView.get(),
        [weakSelf](const appkit::Notification& notification) {
            auto self = weakSelf.lock();
            const auto* view = dynamic_cast<const appkit::PlatformView*>(notification.object);
            if (self && view)
                self->placePanel(view->frame().size);
        });
}

// Picks the origin case by case from the alignment, with p as the gap between panel and anchor.
// For an anchor at (100, 200) of 40 by 20, content of 80 by 50 and p of 12, bottom gives (120 −
// 40, 200 − 50 − 12) = (80, 138) and top gives (80, 220 + 12) = (80, 232).
appkit::Point TrellisPopupCoordinator::panelOrigin(appkit::Rect anchor, appkit::Size size,
                                                   ui::Alignment alignment, ui::CGFloat p) {
    using ui::Alignment;
    const ui::CGFloat w = size.width, h = size.height;
    const Alignment leadingLastTextBaseline{ui::HorizontalAlignment::leading,
                                            ui::VerticalAlignment::lastTextBaseline};
    const Alignment trailingLastTextBaseline{ui::HorizontalAlignment::trailing,
                                             ui::VerticalAlignment::lastTextBaseline};
    if (alignment == Alignment::top())
        return {anchor.midX() - w / 2, anchor.maxY() + p};
    if (alignment == Alignment::leading())
        return {anchor.minX() - w - p, anchor.midY() - h / 2};
    if (alignment == Alignment::bottom())
        return {anchor.midX() - w / 2, anchor.minY() - h - p};
    if (alignment == Alignment::trailing())
        return {anchor.maxX() + p, anchor.midY() - h / 2};
    if (alignment == Alignment::topLeading())
        return {anchor.minX() - w - p, anchor.maxY() + p};
    if (alignment == Alignment::topTrailing())
        return {anchor.maxX() + p, anchor.maxY() + p};
    // The two last-text-baseline cases line one edge up with the anchor instead of centring:
    // leading shares minX and trailing shares maxX, and both end p short of the anchor's minY.
    if (alignment == leadingLastTextBaseline)
        return {anchor.minX(), anchor.minY() - h - p};
    if (alignment == Alignment::bottomLeading())
        return {anchor.minX() - w - p, anchor.minY() - h - p};
    if (alignment == trailingLastTextBaseline)
        return {anchor.maxX() - w, anchor.minY() - h - p};
    if (alignment == Alignment::bottomTrailing())
        return {anchor.maxX() + p, anchor.minY() - h - p};
    if (alignment == Alignment::center())
        return {anchor.midX() - w / 2, anchor.midY() - h / 2};
    // Any other alignment gets the leading last-text-baseline position.
    return {anchor.minX(), anchor.minY() - h - p};
}

void TrellisPopupCoordinator::placePanel(appkit::Size size) {
    auto anchorView = parentView_.lock();
    // Nothing is placed without a panel, or without an anchor view that is in a window.
    if (!panel_ || !anchorView || !anchorView->window())
        return;
    // Every step of an animated resize changes the content's frame; moving the panel then would
    // cancel the animation and leave the panel stuck between sizes. It is placed again once the
    // animation has reached the content's size.
    if (panel_->isAnimatingFrame())
        return;
    // The anchor's bounds in its window's base coordinates, then on the screen.
    const appkit::Rect inWindow = anchorView->convertRectToView(anchorView->bounds(), nullptr);
    const appkit::Rect anchor = anchorView->window()->convertRectToScreen(inWindow);
    // Alignment and gap come from parent_, so the latest update's values are used.
    panel_->setFrameOrigin(panelOrigin(anchor, size, parent_.alignment, parent_.padding));
}

void TrellisPopupCoordinator::windowWillClose(appkit::Window&) {
    std::weak_ptr<TrellisPopupCoordinator> weakSelf = weak_from_this();
    // Cleanup waits a main turn, so the panel is still referenced until its close has returned. If
    // the coordinator is gone by then, nothing happens.
    dispatch::Task::main([weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        EventMonitorManager::shared().removeMonitor(ui::AnyHashable(self->id_));
        // Writing false keeps the binding in step with a close that did not come from it, such as
        // an outside click or a loss of focus.
        self->parent_.isPresented.set(false);
        self->frameObserver_.reset();
        self->panel_.reset();
    });
}

// MARK: Representable

TrellisPopupParent TrellisPopup::parentFrom(const ui::EnvironmentValues& environment) const {
    // The environment supplies the three fields that TrellisPopupParent otherwise defaults; the
    // rest are this view's inputs.
    return {.cornerRadii = environment[Key_trellisPopupCornerRadii],
            .padding = environment[Key_trellisPopupPadding],
            .sheetClosesOnDefocus = environment[Key_trellisSheetClosesOnDefocus],
            .isPresented = isPresented_,
            .alignment = alignment_,
            .material = material_,
            .content = content_};
}

std::shared_ptr<TrellisPopupCoordinator> TrellisPopup::makeCoordinator() const {
    // This first parent has the default radii, gap and defocus choice. updatePlatformView replaces
    // it before any panel can be made, because opening happens only in the call it queues
    // afterwards.
    return std::make_shared<TrellisPopupCoordinator>(
        TrellisPopupParent{
            .isPresented = isPresented_, .alignment = alignment_, .material = material_, .content = content_},
        content_);
}

std::shared_ptr<appkit::PlatformView> TrellisPopup::makePlatformView(Context&) const {
    return std::make_shared<appkit::PlatformView>();
}

void TrellisPopup::updatePlatformView(appkit::PlatformView& view, Context& context) const {
    TrellisPopupCoordinator& coordinator = context.coordinator;
    // The environment's radii, gap and defocus choice, and this update's content, reach the
    // panel made next; an open panel keeps what it was made with.
    coordinator.parent() = parentFrom(context.environment);
    coordinator.content() = content_;
    std::weak_ptr<TrellisPopupCoordinator> weakCoordinator = coordinator.weak_from_this();
    std::weak_ptr<appkit::PlatformView> weakView = view.sharedView();
    const ui::Binding<bool> isPresented = isPresented_;
    // The binding is read one main-queue turn later, not during this update, and a coordinator
    // gone by then is skipped.
    dispatch::DispatchQueue::main().async([weakCoordinator, weakView, isPresented] {
        if (auto live = weakCoordinator.lock())
            live->updatePresentation(isPresented.get(), weakView.lock());
    });
}

void TrellisPopup::dismantlePlatformView(appkit::PlatformView&, TrellisPopupCoordinator& coordinator) {
    // Closing still calls windowWillClose, whose deferred cleanup does nothing once the
    // coordinator is released.
    EventMonitorManager::shared().removeMonitor(ui::AnyHashable(coordinator.id()));
    if (const auto& panel = coordinator.panel())
        panel->close();
}
