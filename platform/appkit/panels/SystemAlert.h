#pragma once
// The platform's own alerts: what a system service shows when it cannot do what it was asked
// (no application opens an address, no file chooser can run). The alert is attached to the
// window the user is working in (the key window, else the main or front window) and has one
// "OK" button. Its text also goes to the system log (standard error), window or not.
#include <string>

namespace appkit {

class HostingView;

class SystemAlert {
  public:
    /// Shows `title` over `message`; returns whether a window showed it.
    static bool show(const std::string& title, const std::string& message);
    /// The content of the window a service's alert or panel attaches to: the key window, else
    /// the main window, else the front one; none without a window.
    static HostingView* presenter();
};

} // namespace appkit
