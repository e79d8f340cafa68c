/*
 * Turns the Finder extension on at start-up and builds the application's single window scene. The
 * constructor registers the extension identifier, then hands the tool to a background queue that
 * runs it, waits, logs the outcome and calls the hook. buildScene and updaterController share one
 * lazily made UpdaterController, which the window's content receives through its environment.
 */
#include "app/folderApp.h"

#include "app/ContentView.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/services/FinderSyncController.h"

namespace app {

namespace {

// For a signal, terminationStatus is reported as the signal number; otherwise it is the exit
// status. Curly quotes surround the tool's name.
std::string terminationDescription(const foundation::Process& process, const std::string& toolName) {
    if (process.terminationReason() == foundation::Process::TerminationReason::uncaughtSignal)
        return "The tool \u201C" + toolName + "\u201D was stopped by signal " +
               std::to_string(process.terminationStatus()) + ".";
    return "The tool \u201C" + toolName + "\u201D exited with status " +
           std::to_string(process.terminationStatus()) + ".";
}

} // namespace

ExtensionTool ExtensionTool::pluginkit() {
    return {foundation::URL::fileURLWithPath("/usr/bin/pluginkit"), {"-e", "use", "-i", extensionIdentifier}};
}

void enableFinderExtension(const ExtensionTool& tool) {
    foundation::Process process;
    process.setExecutableURL(tool.executable);
    process.setArguments(tool.arguments);
    process.setStandardOutput(foundation::FileHandle::nullDevice());
    process.setStandardError(foundation::FileHandle::nullDevice());
    try {
        process.run();
    } catch (const foundation::Error& error) {
        foundation::NSLog("Failed to enable Finder extension: " + error.localizedDescription());
        // A launch failure logs once and returns without waiting, as there is no process to wait
        // for.
        return;
    }
    process.waitUntilExit();
    // Both checks are needed: a process ended by a signal also carries a status.
    const bool succeeded = process.terminationReason() == foundation::Process::TerminationReason::exit &&
                           process.terminationStatus() == 0;
    if (succeeded)
        foundation::NSLog("Finder extension enabled successfully");
    else
        foundation::NSLog("Failed to enable Finder extension: " +
                          terminationDescription(process, tool.executable.lastPathComponent()));
}

void scheduleExtensionEnabling(ExtensionTool tool, std::function<void()> finished) {
    dispatch::DispatchQueue::global(dispatch::QoS::background)
        .async([tool = std::move(tool), finished = std::move(finished)] {
            enableFinderExtension(tool);
            if (finished)
                finished();
        });
}

folderApp::folderApp() : folderApp(ExtensionTool::pluginkit()) {}

folderApp::folderApp(ExtensionTool tool, std::function<void()> extensionStepFinished) {
    services::FinderSyncController::setExtensionIdentifier(extensionIdentifier);
    scheduleExtensionEnabling(std::move(tool), std::move(extensionStepFinished));
}

appkit::WindowScene& folderApp::buildScene(SettingsTab initialTab) {
    // A second call returns the first scene and ignores its initialTab.
    if (scene_)
        return *scene_;
    // The controller is made, or reused, before the content closure captures it, so every content
    // the scene builds shares that one instance.
    auto controller = sharedUpdaterController();
    scene_ = std::make_unique<appkit::WindowScene>("Folder", "main", [controller, initialTab] {
        return ContentView(initialTab).environmentObject(controller);
    });
    scene_->windowResizability(appkit::WindowResizability::contentSize)
        .windowStyle(appkit::WindowStyle::hiddenTitleBar)
        .defaultSize({650, 500});
    return *scene_;
}

UpdaterController& folderApp::updaterController() {
    return *sharedUpdaterController();
}

std::shared_ptr<UpdaterController> folderApp::sharedUpdaterController() {
    if (!updaterController_)
        updaterController_ = std::make_shared<UpdaterController>();
    return updaterController_;
}

} // namespace app
