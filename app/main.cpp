// The application's entry point.
//
// Every run performs the start-up: it schedules the extension-enabling step in the background
// and builds the scene (which creates and starts the updater). The icon library is left to the
// Icons screen, which opens it (creating the shared Icons folder and copying the shipped icons
// the first time) when it is shown. With a display the application then shows the settings
// window and runs until the window is closed or the application quits. Without one it keeps the
// main run loop going until the background step has written its log line (at most ten seconds)
// and exits.
//
// The window's first frame waits for three things that do not depend on each other: the display
// connection (SDL's video start, whose keyboard part reads the X input method's compose table),
// the fonts (fontconfig's start), and the window's content laid out. The first two run on
// threads of their own while this thread builds and lays out the window, from the text
// measurements the last run kept where it can, and, while the window system still starts, draws
// it once the fonts are there.
//
// One instance runs per user and display: a launch while one runs asks that one to bring its
// window forward and exits 0 (1, with a line on standard error, when it does not answer).
//
// TARNU_TAB=General|Icons|More chooses the tab the window opens on (for screenshots).

#include "app/RunningInstance.h"
#include "app/folderApp.h"
#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/backend/text/PangoTextEngine.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

app::SettingsTab initialTab() {
    const char* name = std::getenv("TARNU_TAB");
    return name ? app::SettingsTab::fromRawValue(name).value_or(app::SettingsTab::general())
                : app::SettingsTab::general();
}

/// Whether the environment names a display to connect to (whether one answers is known once
/// SDL's video has started).
bool displayNamed() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Main thread only.
bool windowShown = false;

int runWithoutDisplay() {
    dispatch::DispatchQueue::main().asyncAfter(std::chrono::seconds(10),
                                               [] { dispatch::RunLoop::main().stop(); });
    dispatch::RunLoop::main().run();
    return 0;
}

int runWithWindow(appkit::WindowScene& scene, appkit::InstanceName* instance) {
    windowShown = true;
    auto window = scene.open();
    if (instance)
        instance->watch([weak = std::weak_ptr<appkit::Window>(window)](std::uint32_t userTime) {
            dispatch::DispatchQueue::main().async([weak, userTime] {
                if (auto shown = weak.lock())
                    app::bringForward(*shown, userTime);
            });
        });
    // Closing the settings window ends the application, as its only window.
    auto closing = appkit::NotificationCenter::defaultCenter().addObserver(
        appkit::Window::willCloseNotification, window.get(), [](const appkit::Notification&) {
            dispatch::DispatchQueue::main().async([] { appkit::Application::shared().terminate(); });
        });
    appkit::Application::shared().run();
    return 0;
}

/// Whether this launch goes on: not when another instance runs on this display (it was asked to
/// come forward instead). `status` is then the exit status.
bool claimInstance(std::unique_ptr<appkit::InstanceName>& held, int& status) {
    switch (appkit::claimOrHandOver(app::claimInstanceName, held)) {
    case appkit::LaunchClaim::handedOver:
        status = 0;
        return false;
    case appkit::LaunchClaim::holderSilent:
        std::fprintf(stderr, "tarnu: another instance runs on this display but does not answer\n");
        status = 1;
        return false;
    case appkit::LaunchClaim::unavailable:
        std::fprintf(stderr, "tarnu: no name for a running instance could be held on this display; "
                             "launching again will open another window\n");
        return true;
    case appkit::LaunchClaim::first:
        return true;
    }
    return true;
}

int run() {
    // A launch while an instance runs only asks that one to come forward: it is over before
    // anything else starts.
    std::unique_ptr<appkit::InstanceName> instance;
    if (int status = 0; displayNamed() && !claimInstance(instance, status))
        return status;
    // SDL and the forty libraries it brings are opened first, while this is the process's only
    // thread: opened beside the threads below, the loader held them up (no thread can start
    // while it opens a library, and Pango starts two for every new font) and took longer itself.
    backend::sdl::load();
    backend::disableUnreachableSessionBus();
    backend::cacheParsedComposeTable();
    // Fonts and the window system start on threads of their own while this thread builds the
    // application and lays out its window.
    backend::prepareFontsInBackground();
    backend::startSdlBackendInBackground();
    // Without a window the application ends once the start-up step has written its log line.
    app::folderApp application(app::ExtensionTool::pluginkit(), [] {
        dispatch::DispatchQueue::main().async([] {
            if (!windowShown)
                dispatch::RunLoop::main().stop();
        });
    });
    appkit::WindowScene& scene = application.buildScene(initialTab());
    // The window reopens where the user left it.
    if (const auto folder = appkit::WindowFrameStore::defaultFolder())
        scene.restoresFrame(appkit::WindowFrameStore(*folder));
    if (displayNamed())
        backend::drawFirstFrameAheadWhileVideoStarts(*scene.prepare());
    if (backend::videoAvailable() && backend::installSdlBackend())
        return runWithWindow(scene, instance.get());
    return runWithoutDisplay();
}

} // namespace

int main() {
    const int status = run();
    // A run without a display lays out no text, so nothing has waited for the fonts' thread yet.
    backend::finishFontPreparation();
    return status;
}
