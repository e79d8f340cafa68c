/*
 * Creates the kit's settings window in two steps. `make` builds it through the tag constructor,
 * then `setUp` hosts the content, because that needs the window's own shared pointer. The
 * platform-shaped constructor aborts before the base window exists.
 */
#include "trellis/windows/TrellisWindow.h"

#include "platform/appkit/views/HostingView.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/windows/TrellisView.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

/// Runs before the base window is made, so nothing of a half-made window is ever registered.
[[noreturn]] ui::Rect refuseDesignatedInitializer() {
    trellisUnimplementedInitializer("Trellis.TrellisWindow", "init(contentRect:styleMask:backing:defer:)");
}

} // namespace

// The report goes out as one write and is flushed, because `abort` ends the process without normal
// stream cleanup.
void trellisUnimplementedInitializer(std::string_view className, std::string_view initializer) {
    const std::string report = "Fatal error: Use of unimplemented initializer '" + std::string(initializer) +
                               "' for class '" + std::string(className) + "'\n";
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

// The base initialiser's argument never returns, so no base window is constructed.
TrellisWindow::TrellisWindow(ui::Rect, appkit::WindowStyleMask, appkit::BackingStoreType, bool)
    : appkit::Window(refuseDesignatedInitializer()) {}

TrellisWindow::TrellisWindow(Construction)
    : appkit::Window(ui::Rect{0, 0, 0, 0}, windowStyle, appkit::BackingStoreType::buffered, false) {}

std::shared_ptr<TrellisWindow> TrellisWindow::make(TrellisViewBuilder content) {
    // `setUp` runs only after the shared pointer owns the window, since `sharedAs` needs that
    // ownership.
    auto window = std::make_shared<TrellisWindow>(Construction{});
    window->setUp(std::move(content));
    return window;
}

void TrellisWindow::setUp(TrellisViewBuilder content) {
    const TrellisWindowReference self{sharedAs<TrellisWindow>()};
    const ui::View root = ui::View(TrellisView(std::move(content))).environment(Key_trellisWindow, self);
    setContentView(std::make_shared<appkit::HostingView>(root));
    setTitlebarAppearsTransparent(true);
    displayIfNeeded();
    center();
}
