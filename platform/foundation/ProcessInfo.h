#pragma once
// What the process knows about itself and the system it runs on. The system version is the
// version of the platform whose features this stand-in implements (15.0.0), not the version of
// the Linux kernel: code that gates behaviour on the platform's version asks this, and a test
// can make it report an older version to check the other branch.
#include <compare>
#include <optional>
#include <string>

namespace foundation {

struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;
    friend constexpr auto operator<=>(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

class ProcessInfo {
  public:
    /// The version reported when no test overrides it.
    static constexpr OperatingSystemVersion implementedVersion{15, 0, 0};

    static ProcessInfo& processInfo();

    OperatingSystemVersion operatingSystemVersion() const;
    /// "Version 15.0" (with ".patch" when the patch is not zero), as the platform words it.
    std::string operatingSystemVersionString() const;
    bool isOperatingSystemAtLeast(OperatingSystemVersion version) const;
    bool isOperatingSystemAtLeast(int major, int minor = 0, int patch = 0) const;

    int processIdentifier() const;

    /// Makes every caller see `version` (nullopt restores the implemented version). Tests only.
    static void setOperatingSystemVersionForTesting(std::optional<OperatingSystemVersion> version);

  private:
    ProcessInfo() = default;
};

} // namespace foundation
