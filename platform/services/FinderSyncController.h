#pragma once

#include <functional>
#include <string>

namespace services {

// Whether the system has the application's Finder extension turned on. The answer comes from
// the system plug-in tool ("pluginkit -m -i <extension>", a "+" before the listed extension
// meaning enabled); where the tool is not installed, as on a usual Linux desktop, there is no
// extension host and the answer is "not enabled". Asked afresh at every call.
class FinderSyncController {
  public:
    using StatusProbe = std::function<bool()>;

    static bool isExtensionEnabled();

    // The extension the probe asks about (the application sets it once at start).
    static void setExtensionIdentifier(std::string identifier);
    static std::string extensionIdentifier();
    // The plug-in tool asked (default "/usr/bin/pluginkit").
    static void setToolPath(std::string path);
    // Replaces the probe (tests); an empty function restores the plug-in tool.
    static void setStatusProbe(StatusProbe probe);

    // Whether one line of the tool's listing says the extension is enabled.
    static bool listingSaysEnabled(const std::string& listing, const std::string& identifier);
};

} // namespace services
