#pragma once

#include <optional>
#include <string>

namespace services {

// The application as a login item. On Linux a login item is an XDG autostart entry:
// "$XDG_CONFIG_HOME/autostart/<name>.desktop" (XDG_CONFIG_HOME defaults to ~/.config) that
// starts the application's executable. Every call looks at the file system afresh.
class AppService {
  public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    // The running application: its executable (from /proc/self/exe) under its file name, shown
    // under the application's name from its bundle (its display name, else its name).
    static AppService mainApp();
    // An entry named `name` that starts `executable` (tests); no executable: not found. The
    // desktop shows it as `displayName`, or as `name` without one.
    AppService(std::string name, std::optional<std::string> executable,
               std::optional<std::string> displayName = std::nullopt);

    // `enabled` while the entry exists and is not switched off (Hidden=true, or the GNOME
    // enabled flag false); `notFound` when the executable is unknown.
    Status status() const;
    // Writes the entry (through a temporary file renamed over the old one). Throws
    // foundation::Error when the executable is unknown or the entry cannot be written.
    void registerService() const;
    // Removes the entry; an absent entry is already unregistered. Throws foundation::Error when
    // it cannot be removed.
    void unregisterService() const;

    // Where the entry lives.
    std::string entryPath() const;
    std::string entryContents() const;

  private:
    std::string name_;
    std::optional<std::string> executable_;
    std::optional<std::string> displayName_;
};

} // namespace services
