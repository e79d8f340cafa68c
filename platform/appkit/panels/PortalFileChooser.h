#pragma once
// The desktop's own file chooser through the XDG desktop portal (org.freedesktop.portal.
// FileChooser on the session bus). The request and its answer travel over D-Bus while the main
// run loop goes on: a short timer lets GLib deliver the reply and the portal's Response signal.
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class OpenPanel;

class PortalFileChooser {
  public:
    /// The chosen files, or nothing when the user cancelled.
    using Answer = std::optional<std::vector<foundation::URL>>;
    /// `answer` when the portal answered; `failed` when it could not show a chooser at all.
    struct Handlers {
        std::function<void(Answer)> answer;
        std::function<void()> failed;
    };

    /// Whether a portal runs on the session bus, or the bus starts one on demand (never waits
    /// long).
    static bool isAvailable();
    /// Asks the portal to open a chooser for `panel` over the window `parentWindow` ("x11:<hex
    /// id>", or empty). Returns the open request, which withdraws it when dropped before the
    /// answer, or null when the request could not be sent.
    static std::shared_ptr<void> open(const OpenPanel& panel, const std::string& parentWindow,
                                      Handlers handlers);
};

} // namespace appkit
