#include "app/SystemStatus.h"

#include "platform/appkit/Workspace.h"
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

void restartFinder() {
    // The process object lives on until the tool exits; nobody waits for it.
    auto process = std::make_shared<foundation::Process>();
    process->setExecutableURL(systemStatusPaths().killall);
    process->setArguments({"Finder"});
    try {
        process->run();
    } catch (const foundation::Error& error) {
        std::cout << "Error reiniciando Finder: " << error.localizedDescription() << std::endl;
    }
}

} // namespace app
