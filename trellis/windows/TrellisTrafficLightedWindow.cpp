/*
 * Builds and shows the kit's traffic-lighted window. make constructs it through a private tag,
 * then setUp gives it a hosting view whose root receives a reference to the window through the
 * environment, a transparent style and a toolbar. The window stays fully transparent until
 * orderFrontRegardless, and refreshShadow spreads shadow recomputations across a frame animation.
 */
#include "trellis/windows/TrellisTrafficLightedWindow.h"

#include "platform/appkit/windows/Toolbar.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/ProcessInfo.h"
#include "trellis/windows/TrellisTrafficLightedWindowView.h"
#include "trellis/windows/TrellisWindow.h"

#include <cmath>

namespace {

/// Runs before the base window is made, so nothing of a half-made window is ever registered.
[[noreturn]] ui::Rect refuseDesignatedInitializer() {
    // Declared to return a rectangle so that it can stand as the base initialiser's argument; it
    // never returns.
    trellisUnimplementedInitializer("Trellis.TrellisTrafficLightedWindow",
                                    "init(contentRect:styleMask:backing:defer:)");
}

} // namespace

TrellisTrafficLightedWindow::TrellisTrafficLightedWindow(ui::Rect, appkit::WindowStyleMask,
                                                         appkit::BackingStoreType, bool)
    : appkit::Window(refuseDesignatedInitializer()) {}

// Starts with an empty, deferred frame; the sizing comes after setUp has given the window its
// content.
TrellisTrafficLightedWindow::TrellisTrafficLightedWindow(Construction)
    : appkit::Window(ui::Rect{0, 0, 0, 0}, windowStyle, appkit::BackingStoreType::buffered, true) {}

std::shared_ptr<TrellisTrafficLightedWindow> TrellisTrafficLightedWindow::make(TrellisViewBuilder content) {
    auto window = std::make_shared<TrellisTrafficLightedWindow>(Construction{});
    window->setUp(std::move(content));
    return window;
}

void TrellisTrafficLightedWindow::setUp(TrellisViewBuilder content) {
    // The reference needs the window's own shared pointer, which exists only after make_shared, so
    // this work happens in setUp rather than in the constructor.
    const TrellisTrafficLightedWindowReference self{sharedAs<TrellisTrafficLightedWindow>()};
    const ui::View root = ui::View(TrellisTrafficLightedWindowView(std::move(content)))
                              .environment(Key_trellisTrafficLightedFloatingPanel, self);
    auto hosting = std::make_shared<appkit::HostingView>(root);
    setBackgroundColor(ui::RGBA{0, 0, 0, 0});
    setContentView(hosting);
    hosting->setWantsLayer(true);
    setIgnoresMouseEvents(false);
    setOpaque(false);
    setHasShadow(true);
    setTitleVisibility(appkit::WindowTitleVisibility::hidden);
    setAlphaValue(0);
    setToolbarStyle(appkit::WindowToolbarStyle::unified);
    setTitlebarAppearsTransparent(true);
    setTitleVisibility(appkit::WindowTitleVisibility::hidden);

    auto toolbar = std::make_shared<appkit::Toolbar>();
    toolbar->setShowsBaselineSeparator(false);
    // The display-mode setting is changed only when the system reports version 15 or later.
    if (foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(15))
        toolbar->setAllowsDisplayModeCustomization(false);
    setToolbar(toolbar);

    displayIfNeeded();
    center();
}

void TrellisTrafficLightedWindow::orderFrontRegardless() {
    appkit::Window::orderFrontRegardless();
    auto self = sharedAs<TrellisTrafficLightedWindow>();
    // The block holds the window strongly, so the window lives until it has been centred and made
    // opaque.
    dispatch::DispatchQueue::main().async([self] {
        self->center();
        self->setAlphaValue(1);
    });
}

void TrellisTrafficLightedWindow::refreshShadow(double duration) {
    if (!std::isfinite(duration) || duration < 0)
        return;
    // For 0.5 seconds, trunc gives 30 steps and 31 calls at delays 0, 1/60, up to 0.5. For 0.01
    // seconds the count is 0 and a single call runs at once.
    const double stepsValue = std::trunc(duration * 60);
    if (stepsValue > 1e6) // far beyond any animation: refuse rather than flood the queue
        return;
    const int count = static_cast<int>(stepsValue);
    auto self = sharedAs<TrellisTrafficLightedWindow>();
    for (int i = 0; i <= count; ++i) {
        // A count of zero would divide by zero, so that case uses a delay of 0.
        const double delay = count == 0 ? 0 : i * duration / count;
        dispatch::DispatchQueue::main().asyncAfter(dispatch::seconds(delay),
                                                   [self] { self->invalidateShadow(); });
    }
}
