#pragma once

#include "platform/foundation/URL.h"

#include <string>

namespace app {

// The system state the General screen and the onboarding show and change. Nothing is cached:
// every call asks the system again. All run on the main thread.

// Whether the Finder extension is turned on (services::FinderSyncController).
bool isFinderExtensionEnabled();
// Whether the process may read the privacy database, which stands for the Full Disk Access
// grant; the file is never opened.
bool hasFullDiskAccess();
// Whether the application is registered to start at login (and not waiting for approval).
bool isLaunchAtLoginEnabled();
// Registers or unregisters the login item; returns the state to show afterwards: `wanted` on
// success, else the real state, after printing "Error toggling launch at login: " and the reason.
bool setLaunchAtLogin(bool wanted);
// Open the system settings at the Full Disk Access list and at the extensions; the result of
// the open request is ignored.
void openFullDiskAccessSettings();
void openExtensionSettings();
// Starts "/usr/bin/killall Finder" without waiting for it; a launch failure prints
// "Error reiniciando Finder: " and the reason. When the tool ends with a non-zero status (no
// Finder was running), an alert over the window says that Finder could not be restarted.
void restartFinder();

// The fixed places these use, replaceable by tests.
struct SystemStatusPaths {
    std::string fullDiskAccessProbe = "/Library/Application Support/com.apple.TCC/TCC.db";
    foundation::URL killall = foundation::URL::fileURLWithPath("/usr/bin/killall");
};
SystemStatusPaths& systemStatusPaths();

inline constexpr const char* fullDiskAccessSettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
inline constexpr const char* extensionSettingsURL =
    "x-apple.systempreferences:com.apple.ExtensionsPreferences";

} // namespace app
