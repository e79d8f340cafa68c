#include "app/folderApp.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace app {

namespace {

std::string terminationDescription(const foundation::Process& process, const std::string& toolName) {
    if (process.terminationReason() == foundation::Process::TerminationReason::uncaughtSignal)
        return "The tool \u201C" + toolName + "\u201D was stopped by signal " +
               std::to_string(process.terminationStatus()) + ".";
    return "The tool \u201C" + toolName + "\u201D exited with status " +
           std::to_string(process.terminationStatus()) + ".";
}

} // namespace

ExtensionTool ExtensionTool::pluginkit() {
    return {foundation::URL::fileURLWithPath("/usr/bin/pluginkit"),
            {"-e", "use", "-i", "pelmo.folder.extension"}};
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
        return;
    }
    process.waitUntilExit();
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
    scheduleExtensionEnabling(std::move(tool), std::move(extensionStepFinished));
}

void folderApp::buildScene() {
    updaterController();
}

UpdaterController& folderApp::updaterController() {
    if (!updaterController_)
        updaterController_ = std::make_unique<UpdaterController>();
    return *updaterController_;
}

} // namespace app
