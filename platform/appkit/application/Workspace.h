#pragma once
// The desktop workspace: opening URLs with the application the desktop has for them
// (xdg-open). Opening never makes the main thread wait: the opener runs beside the run loop,
// and when it reports that nothing could open the address, or cannot run at all, the user is
// told so in an alert naming the address, as the platform does.
#include "platform/foundation/URL.h"

#include <functional>
#include <string>

namespace appkit {

class Workspace {
  public:
    /// Opens a URL; returns whether the opener could be started.
    using Opener = std::function<bool(const foundation::URL&)>;

    static Workspace& shared();

    /// Hands `url` to xdg-open without waiting for it. Returns false when xdg-open cannot be
    /// started; that, and xdg-open finding nothing to open the address with, show an alert.
    bool open(const foundation::URL& url);
    /// Replaces how URLs are opened (tests of callers record them); an empty function
    /// restores xdg-open.
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    /// The alert's title for an address nothing opened.
    static std::string cannotOpenTitle(const std::string& address);

  private:
    Workspace() = default;
    Opener opener_;
};

} // namespace appkit
