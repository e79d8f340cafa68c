#pragma once
// The borderless, floating, transparent window a sheet-style kit modal is shown in
// (`TrellisModalModifier` creates it; nothing else should). It hosts `TrellisModalView` over the
// modal's content, places itself against the main window or the main screen on the next
// main-queue turn (`sheetOrigin` of its presentation), follows the size of its content with its
// top edge fixed (animated when it shrinks, once the first second has passed), keeps its shadow
// in step with animated frame changes, closes on Command-W and, when asked to, when it stops
// being the main window, and can be dragged by the strip along its top edge. Every close writes
// false into the presenting modifier's `isPresented` binding.
//
// It is the only kit window made with the document-window animation behaviour; that is how a
// control tells it is the key window. Controls that keep the keyboard focus inside a modal (the
// kit's text field) install `forwardKeyDown` as a local key-down monitor, so that Command-W still
// closes the modal while a field edits:
//
//     monitor = appkit::EventMonitors::addLocalMonitorForEvents(appkit::EventTypeMask::keyDown(),
//                                                               TrellisModalWindow::forwardKeyDown);
//
// Content inside the window can close it with the environment's `dismiss` action.
#include "platform/appkit/events/Event.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/ContinuousClock.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/Path.h"
#include "trellis/foundation/TrellisSheetPresentation.h"

#include <memory>
#include <optional>

class TrellisModalWindow : public appkit::Window {
    struct Construction {};

  public:
    /// Exactly the full-size-content style: no title bar, no close button, not resizable.
    static constexpr appkit::WindowStyleMask windowStyle = appkit::WindowStyleMask::fullSizeContentView();
    /// The height of the strip along the top edge that drags the window.
    static constexpr ui::CGFloat dragStripHeight = 24;
    /// Within this many seconds of creation, size changes are applied at once.
    static constexpr double settleTime = 1.0;

    struct Configuration {
        ui::Binding<bool> isPresented;
        bool isMovableByWindowBackground = false;
        bool closesOnDefocus = false;
        TrellisSheetPresentation presentation;
        ui::RectangleCornerRadii cornerRadii = ui::RectangleCornerRadii::all(12);
    };

    /// A set-up, still hidden window showing `content`; it positions itself on the next
    /// main-queue turn. Showing it is the caller's.
    static std::shared_ptr<TrellisModalWindow> make(Configuration configuration, ui::View content);

    /// Not usable: stops the process with the unimplemented-initialiser report.
    TrellisModalWindow(ui::Rect contentRect, appkit::WindowStyleMask style, appkit::BackingStoreType backing,
                       bool defer);
    /// For `make` only (the window needs its own shared pointer before its content is set).
    TrellisModalWindow(Construction, Configuration configuration);

    ui::Binding<bool> isPresented() const { return isPresented_; }
    void setIsPresented(ui::Binding<bool> isPresented) { isPresented_ = std::move(isPresented); }
    bool closesOnDefocus() const { return closesOnDefocus_; }
    const TrellisSheetPresentation& presentation() const { return presentation_; }
    /// The hosting view of the content; null only while the window is being made.
    std::shared_ptr<appkit::HostingView> view() const { return view_; }
    void setView(std::shared_ptr<appkit::HostingView> view) { view_ = std::move(view); }
    dispatch::Instant initializedDate() const { return initializedDate_; }

    /// Shows new modal content (the presenting view was rebuilt while the window is shown).
    void updateContent(ui::View content);

    /// Keeps the shadow in step with a frame animation of `duration` seconds: 60 shadow
    /// recomputations a second on the main queue, from now to the end, while `isPresented`
    /// reads true. A negative or non-finite duration schedules nothing.
    virtual void refreshShadow(double duration);
    /// Gives the window the content's new size with its top edge where it is.
    virtual void resizeToContent(ui::Size size);

    /// Closes, then writes false into `isPresented`.
    void close() override;
    /// Command-W (whatever else is held) closes; every other key goes to the standard handling.
    void keyDown(const appkit::Event& event) override;
    /// A press in the top strip drags the window; elsewhere the standard handling.
    void mouseDown(const appkit::Event& event) override;
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
    /// Closes the window when it was asked to close on losing main status.
    void resignMainWindow() override;

    /// The local key-down monitor of controls inside a modal: when the key window is the kit's
    /// modal window (told by its document-window animation behaviour) the event goes to that
    /// window's `keyDown` first, and Command-W is then consumed (nothing is returned). Every
    /// other event is returned unchanged, so it is delivered as usual.
    static std::optional<appkit::Event> forwardKeyDown(const appkit::Event& event);

  private:
    void setUp(ui::View content);
    ui::View rootView(ui::View content);
    void positionOnPresentation();

    ui::Binding<bool> isPresented_;
    bool closesOnDefocus_;
    TrellisSheetPresentation presentation_;
    ui::RectangleCornerRadii cornerRadii_;
    std::shared_ptr<appkit::HostingView> view_;
    dispatch::Instant initializedDate_;
};
