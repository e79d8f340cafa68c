// The application's entry point.
//
// Until the window exists, a run performs the start-up and fills the icon library, then
// exits: it schedules the extension-enabling step in the background, builds the scene (which
// creates and starts the updater), loads the icon library (creating the shared Icons folder
// and copying the shipped icons on the first run), logs where the library is, and keeps the
// main run loop going until the background step has written its log line (at most ten
// seconds).

#include "app/IconManager.h"
#include "app/folderApp.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"

#include <chrono>

int main() {
    auto stopRunLoop = [] {
        dispatch::DispatchQueue::main().async([] { dispatch::RunLoop::main().stop(); });
    };

    app::folderApp application(app::ExtensionTool::pluginkit(), stopRunLoop);
    application.buildScene();

    app::IconManager iconManager;
    if (auto folder = iconManager.iconsDirectory())
        foundation::NSLog("Icon library: " + std::to_string(iconManager.icons().size()) + " icons in " +
                          folder->path());

    dispatch::DispatchQueue::main().asyncAfter(std::chrono::seconds(10),
                                               [] { dispatch::RunLoop::main().stop(); });
    dispatch::RunLoop::main().run();
    return 0;
}
