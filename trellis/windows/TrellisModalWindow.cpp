/*
 * Makes and runs the sheet window in a fixed order. make constructs it with an empty frame and the
 * configuration, and only then does setUp build the hosting view, because the root view's
 * environment and the dismiss action need the window's own shared pointer. setUp also styles the
 * window as floating and transparent and queues its positioning on the main queue. After that,
 * size reports from the content drive resizeToContent, which keeps the top edge fixed and animates
 * shrinking once the settle time has passed. Command-W, dismiss and defocus all go through close,
 * which writes false into the presenting binding, and forwardKeyDown lets key-down monitors route
 * keys to the modal.
 */
#include "trellis/windows/TrellisModalWindow.h"

#include "platform/appkit/application/AnimationContext.h"
#include "platform/appkit/application/Application.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/presentation/Sheet.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include "trellis/windows/TrellisModalView.h"
#include "trellis/windows/TrellisWindow.h"

#include <cmath>

namespace {

/// Runs before the base window is made, so nothing of a half-made window is ever registered.
[[noreturn]] ui::Rect refuseDesignatedInitializer() {
    trellisUnimplementedInitializer("Trellis.TrellisModalWindow",
                                    "init(contentRect:styleMask:backing:defer:)");
}

// Only checks that Command is among the held modifiers, so Command-Shift-W counts as well.
bool isCommandW(const appkit::Event& event) {
    return event.keyCode() == appkit::KeyCode::w &&
           event.modifierFlags().contains(appkit::EventModifierFlags::command());
}

} // namespace

TrellisModalWindow::TrellisModalWindow(ui::Rect, appkit::WindowStyleMask, appkit::BackingStoreType, bool)
    : appkit::Window(refuseDesignatedInitializer()), closesOnDefocus_(false) {}

// The zero frame is replaced by the content's first size report and by positioning.
TrellisModalWindow::TrellisModalWindow(Construction, Configuration configuration)
    : appkit::Window(ui::Rect{0, 0, 0, 0}, windowStyle, appkit::BackingStoreType::buffered, false),
      isPresented_(std::move(configuration.isPresented)), closesOnDefocus_(configuration.closesOnDefocus),
      presentation_(configuration.presentation), cornerRadii_(configuration.cornerRadii),
      initializedDate_(dispatch::ContinuousClock::now()) {
    setMovableByWindowBackground(configuration.isMovableByWindowBackground);
}

std::shared_ptr<TrellisModalWindow> TrellisModalWindow::make(Configuration configuration, ui::View content) {
    // Made as a shared pointer before setUp, which takes the window's own shared pointer through
    // sharedAs.
    auto window = std::make_shared<TrellisModalWindow>(Construction{}, std::move(configuration));
    window->setUp(std::move(content));
    return window;
}

ui::View TrellisModalWindow::rootView(ui::View content) {
    // Built again for each new content, so updateContent keeps the same radii and window reference
    // in the environment.
    const TrellisModalWindowReference self{sharedAs<TrellisModalWindow>()};
    return ui::View(TrellisModalView(std::move(content)))
        .environment(Key_trellisSheetCornerRadii, cornerRadii_)
        .environment(Key_trellisModalFloatingPanel, self);
}

void TrellisModalWindow::setUp(ui::View content) {
    auto hosting = std::make_shared<appkit::HostingView>(rootView(std::move(content)));
    // The window follows its content through `resizeToContent`; the hosting view imposes nothing.
    hosting->setSizingOptions(appkit::HostingSizingOptions::none());
    std::weak_ptr<TrellisModalWindow> weak = sharedAs<TrellisModalWindow>();
    // Holds the window weakly and goes through close, so dismissing also writes false into
    // isPresented.
    hosting->setEnvironment(ui::EnvironmentValues().with(ui::env::dismiss, ui::DismissAction([weak] {
                                                             if (auto window = weak.lock())
                                                                 window->close();
                                                         })));
    view_ = hosting;
    // Added to the existing behaviour, so the window can also show beside a full-screen window.
    setCollectionBehavior(collectionBehavior() | appkit::WindowCollectionBehavior::fullScreenAuxiliary());
    setLevel(appkit::WindowLevel::floating());
    setBackgroundColor(ui::RGBA{0, 0, 0, 0});
    setContentView(view_);
    view_->setWantsLayer(true);
    setIgnoresMouseEvents(false);
    setOpaque(false);
    setHasShadow(true);
    setTitlebarAppearsTransparent(true);
    setTitleVisibility(appkit::WindowTitleVisibility::hidden);
    // forwardKeyDown recognises the modal as the key window by this behaviour; without it,
    // Command-W no longer reaches the modal from inside a text field.
    setAnimationBehavior(appkit::WindowAnimationBehavior::documentWindow);
    auto self = sharedAs<TrellisModalWindow>();
    // Waits a main-queue turn so the content has been laid out; the presenter's show call, queued
    // after this, runs after it.
    dispatch::DispatchQueue::main().async([self] { self->positionOnPresentation(); });
}

void TrellisModalWindow::positionOnPresentation() {
    // Displays first so the frame already holds the content's size when sheetOrigin computes the
    // origin from it.
    displayIfNeeded();
    setFrameOrigin(sheetOrigin(presentation_, frame()));
}

void TrellisModalWindow::updateContent(ui::View content) {
    if (view_)
        view_->setRootView(rootView(std::move(content)));
}

void TrellisModalWindow::refreshShadow(double duration) {
    if (!isPresented_.get())
        return;
    if (!std::isfinite(duration) || duration < 0)
        return;
    // Example: 0.25 s gives 15 steps, hence 16 invalidations at 0, 1/60, …, 0.25 s; anything under
    // 1/60 s gives 0 steps and one invalidation now.
    const double stepsValue = std::trunc(duration * 60);
    if (stepsValue > 1e6) // far beyond any animation: refuse rather than flood the queue
        return;
    const int count = static_cast<int>(stepsValue);
    auto self = sharedAs<TrellisModalWindow>();
    for (int i = 0; i <= count; ++i) {
        // The zero-step case is guarded to avoid dividing by zero.
        const double delay = count == 0 ? 0 : i * duration / count;
        dispatch::DispatchQueue::main().asyncAfter(dispatch::seconds(delay),
                                                   [self] { self->invalidateShadow(); });
    }
}

void TrellisModalWindow::resizeToContent(ui::Size size) {
    const ui::Rect current = frame();
    // Frames count from the bottom: a frame at y 100 and 200 tall growing to 250 moves to y 50, so
    // its top stays at 300.
    const ui::CGFloat newY = current.minY() - (size.height - current.height());
    const ui::Rect target{current.minX(), newY, size.width, size.height};
    const double age = dispatch::toSeconds(dispatch::ContinuousClock::now() - initializedDate_);
    // Every size change in the first settleTime seconds applies at once, so the opening layouts do
    // not animate.
    if (age < settleTime) {
        setFrame(target, false);
        return;
    }
    // Only a shrink in either dimension animates, over 0.2 s, with the shadow refreshed for 0.25 s
    // to cover it; growing jumps straight to the target.
    if (current.width() > size.width || current.height() > size.height) {
        refreshShadow(0.25);
        appkit::AnimationContext::runAnimationGroup([&](appkit::AnimationContext& context) {
            context.setDuration(0.2);
            animator().setFrame(target, false);
        });
        return;
    }
    setFrame(target, false);
}

void TrellisModalWindow::close() {
    // A strong reference held across the base close and the binding write, so the window outlives
    // both calls.
    auto keep = sharedAs<TrellisModalWindow>();
    appkit::Window::close();
    isPresented_.set(false);
}

void TrellisModalWindow::keyDown(const appkit::Event& event) {
    if (isCommandW(event)) {
        close();
        return;
    }
    appkit::Window::keyDown(event);
}

void TrellisModalWindow::mouseDown(const appkit::Event& event) {
    // locationInWindow counts from the bottom, so in a 200-point-tall window a press above y 176
    // drags.
    if (event.locationInWindow().y > frame().height() - dragStripHeight) {
        performWindowDrag(event);
        return;
    }
    appkit::Window::mouseDown(event);
}

void TrellisModalWindow::resignMainWindow() {
    appkit::Window::resignMainWindow();
    // The base handling runs first; close then writes false into the binding.
    if (closesOnDefocus_)
        close();
}

std::optional<appkit::Event> TrellisModalWindow::forwardKeyDown(const appkit::Event& event) {
    appkit::Window* keyWindow = appkit::Application::shared().keyWindow();
    // Any key window without the document-window behaviour gets nothing, and the event goes on
    // unchanged.
    if (!keyWindow || keyWindow->animationBehavior() != appkit::WindowAnimationBehavior::documentWindow)
        return event;
    // Keeps the key window alive while its keyDown runs, since that may close it.
    auto keep = keyWindow->sharedWindow();
    keyWindow->keyDown(event);
    // Consumed after the window has handled it, so the field does not also receive Command-W;
    // other keys reach both.
    if (isCommandW(event))
        return std::nullopt;
    return event;
}
