#include "app/SystemStatus.h"

#include "platform/appkit/application/Workspace.h"
#include "platform/appkit/panels/SystemAlert.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "platform/services/AppService.h"
#include "platform/services/FinderSyncController.h"

#include <cstdio>
#include <iostream>

namespace app {

SystemStatusPaths& systemStatusPaths() {
    static SystemStatusPaths paths;
    return paths;
}

bool isFinderExtensionEnabled() {
    return services::FinderSyncController::isExtensionEnabled();
}

bool hasFullDiskAccess() {
    return foundation::FileManager::defaultManager().isReadableFile(systemStatusPaths().fullDiskAccessProbe);
}

bool isLaunchAtLoginEnabled() {
    return services::AppService::mainApp().status() == services::AppService::Status::enabled;
}

bool setLaunchAtLogin(bool wanted) {
    const services::AppService service = services::AppService::mainApp();
    try {
        if (wanted)
            service.registerService();
        else
            service.unregisterService();
        return wanted;
    } catch (const foundation::Error& error) {
        std::cout << "Error toggling launch at login: " << error.localizedDescription() << std::endl;
        return isLaunchAtLoginEnabled();
    }
}

void openFullDiskAccessSettings() {
    if (auto url = foundation::URL::fromString(fullDiskAccessSettingsURL))
        appkit::Workspace::shared().open(*url);
}

void openExtensionSettings() {
    if (auto url = foundation::URL::fromString(extensionSettingsURL))
        appkit::Workspace::shared().open(*url);
}

namespace {

// killall exits with status 1 when no process of that name was there to end, which is always
// the case where the system has no Finder; any other failure (a signal, a refusal) only says
// that it could not.
void reportFinderNotRestarted(bool noFinderRunning) {
    appkit::SystemAlert::show("Finder could not be restarted",
                              noFinderRunning ? "No Finder process is running on this system."
                                              : "The tool that ends Finder did not succeed.");
}

} // namespace

void restartFinder() {
    // The process object lives on until the tool exits; nobody waits for it. Its end is
    // noticed on the process layer's waiter thread and told to the user on the main thread.
    auto process = std::make_shared<foundation::Process>();
    process->setExecutableURL(systemStatusPaths().killall);
    process->setArguments({"Finder"});
    process->setTerminationHandler([](int status, foundation::Process::TerminationReason reason) {
        if (status == 0 && reason == foundation::Process::TerminationReason::exit)
            return;
        const bool noFinderRunning = status == 1 && reason == foundation::Process::TerminationReason::exit;
        dispatch::DispatchQueue::main().async(
            [noFinderRunning] { reportFinderNotRestarted(noFinderRunning); });
    });
    try {
        process->run();
    } catch (const foundation::Error& error) {
        std::cout << "Error reiniciando Finder: " << error.localizedDescription() << std::endl;
    }
}

} // namespace app
