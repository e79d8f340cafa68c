#pragma once
// The kit's ready-made window with the standard title-bar buttons (the traffic lights) over a
// translucent, rounded body: titled and closable, at the normal level, with a transparent title
// bar, a hidden title and an empty unified toolbar; its content is laid out by
// `TrellisTrafficLightedWindowView`.
//
//     auto window = TrellisTrafficLightedWindow::make([] { return Inspector(); });
//     window->orderFrontRegardless();
//
// `make` returns the window sized to its content, centred and fully transparent; it becomes
// visible, centred again, on the main-queue turn after it is ordered front, so it never shows
// before it has its size. The platform's designated initialiser is not for this class: a call to
// it stops the process with the unimplemented-initialiser report.
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <memory>

class TrellisTrafficLightedWindow : public appkit::Window {
    struct Construction {};

  public:
    static constexpr appkit::WindowStyleMask windowStyle = appkit::WindowStyleMask::titled() |
                                                           appkit::WindowStyleMask::closable() |
                                                           appkit::WindowStyleMask::fullSizeContentView();

    /// A set-up, still transparent window showing `content`.
    static std::shared_ptr<TrellisTrafficLightedWindow> make(TrellisViewBuilder content);

    /// Not usable: stops the process with the unimplemented-initialiser report.
    TrellisTrafficLightedWindow(ui::Rect contentRect, appkit::WindowStyleMask style,
                                appkit::BackingStoreType backing, bool defer);
    /// For `make` only (the window needs its own shared pointer before its content is set).
    explicit TrellisTrafficLightedWindow(Construction);

    /// Orders the window front; on the next main-queue turn centres it again and makes it opaque.
    void orderFrontRegardless() override;
    /// Keeps the shadow in step with a frame animation of `duration` seconds: 60 shadow
    /// recomputations a second on the main queue, from now to the end, whether or not the window
    /// shows. A negative or non-finite duration schedules nothing.
    virtual void refreshShadow(double duration);

  private:
    void setUp(TrellisViewBuilder content);
};
