#pragma once

#include "app/SettingsTab.h"
#include "app/UpdaterController.h"
#include "platform/appkit/windows/WindowScene.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The bundle identifier of the product's Finder extension.
inline constexpr const char* extensionIdentifier = "pelmo.folder.extension";

// The system tool run at start-up to turn the Finder extension on, with its arguments.
struct ExtensionTool {
    foundation::URL executable;
    std::vector<std::string> arguments;

    // "/usr/bin/pluginkit -e use -i pelmo.folder.extension".
    static ExtensionTool pluginkit();
};

// Runs the tool with its output discarded, waits for it, and writes to the system log
// "Finder extension enabled successfully" when it exits with status 0, or "Failed to enable
// Finder extension: " and the reason when it cannot be launched or ends otherwise. Blocks
// until the tool has exited; meant for a background thread.
void enableFinderExtension(const ExtensionTool& tool = ExtensionTool::pluginkit());

// Submits `enableFinderExtension` to the background global queue and returns at once.
// `finished`, when given, runs on that queue after the log line is written.
void scheduleExtensionEnabling(ExtensionTool tool = ExtensionTool::pluginkit(),
                               std::function<void()> finished = {});

// The application. Creating it schedules the extension-enabling step; the updater controller
// is created later, once, when the scene is first built.
class folderApp {
  public:
    folderApp();
    // For the entry point and tests: another tool, and a hook run once the step has logged.
    explicit folderApp(ExtensionTool tool, std::function<void()> extensionStepFinished = {});

    // Builds the scene once: creates the updater controller, then declares the one window,
    // "Folder" ("main"), 650 by 500 points at first, without a title bar, sized within its
    // content's limits, whose content is the settings window with the updater controller in
    // its environment. `initialTab` is the tab it opens on.
    appkit::WindowScene& buildScene(SettingsTab initialTab = SettingsTab::general());
    UpdaterController& updaterController();
    std::shared_ptr<UpdaterController> sharedUpdaterController();

  private:
    std::shared_ptr<UpdaterController> updaterController_;
    std::unique_ptr<appkit::WindowScene> scene_;
};

} // namespace app
