#pragma once
// The kit's ready-made settings window: titled, with a close button (neither resizable nor
// miniaturizable), a transparent title bar under which the content extends, and the caller's
// content hosted inside a `TrellisView`. The window writes itself into its content's environment
// as `trellisWindow`, so kit views inside can reach the window that holds them; the reference is
// weak, since the window owns what it hosts.
//
//     auto window = TrellisWindow::make([] { return SettingsContent(); });
//     window->makeKeyAndOrderFront();
//
// `make` returns the window sized to its content and centred on its screen, already drawn once;
// showing it is the caller's. The platform's designated initialiser is not for this class: a call
// to it stops the process with the unimplemented-initialiser report.
#include "platform/appkit/windows/Window.h"
#include "platform/views/core/View.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <memory>
#include <string_view>

class TrellisWindow : public appkit::Window {
    struct Construction {};

  public:
    static constexpr appkit::WindowStyleMask windowStyle = appkit::WindowStyleMask::titled() |
                                                           appkit::WindowStyleMask::closable() |
                                                           appkit::WindowStyleMask::fullSizeContentView();

    /// A fully set-up window showing `content`.
    static std::shared_ptr<TrellisWindow> make(TrellisViewBuilder content);

    /// Not usable: stops the process with the unimplemented-initialiser report.
    TrellisWindow(ui::Rect contentRect, appkit::WindowStyleMask style, appkit::BackingStoreType backing,
                  bool defer);

    /// For `make` only (the window needs its own shared pointer before its content is set).
    explicit TrellisWindow(Construction);

  private:
    void setUp(TrellisViewBuilder content);
};

/// Stops the process with the runtime's report of an initialiser a class does not implement:
/// "Fatal error: Use of unimplemented initializer '<initializer>' for class '<className>'".
[[noreturn]] void trellisUnimplementedInitializer(std::string_view className, std::string_view initializer);
