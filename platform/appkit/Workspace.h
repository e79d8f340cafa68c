#pragma once
// The desktop workspace: opening URLs with the user's preferred application (xdg-open).
#include "platform/foundation/URL.h"

#include <functional>

namespace appkit {

class Workspace {
  public:
    /// Opens a URL; returns whether the opener could be started.
    using Opener = std::function<bool(const foundation::URL&)>;

    static Workspace& shared();

    /// Hands `url` to xdg-open without waiting for it; false when xdg-open cannot be started.
    bool open(const foundation::URL& url);
    /// Replaces how URLs are opened (tests record them); an empty function restores xdg-open.
    void setOpener(Opener opener) { opener_ = std::move(opener); }

  private:
    Workspace() = default;
    Opener opener_;
};

} // namespace appkit
