#pragma once

#include "platform/foundation/URL.h"
#include "platform/services/Updater.h"
#include "platform/views/core/ObservableObject.h"

#include <memory>
#include <optional>

namespace app {

// The address of the update feed, built once, the first time it is needed.
const foundation::URL& updateFeedURL();

// Owns the updater for the life of the process. Its construction creates the updater without
// starting it, gives it the feed address, and only then starts it. The More screen asks it
// for update checks (`updater->checkForUpdates()`).
//
// A check runs in the background and may end after the screen that asked for it is gone (the
// user chose another tab). So the controller, not the screen, keeps what the last check found
// until the user has been shown it; the More screen shows it whenever it is on screen.
class UpdaterController : public ui::ObservableObject {
  public:
    UpdaterController();
    UpdaterController(const UpdaterController&) = delete;
    UpdaterController& operator=(const UpdaterController&) = delete;

    const std::shared_ptr<services::Updater> updater;

    // The result of the last check the user has not been shown yet.
    const std::optional<services::UpdateCheckResult>& unreadCheckResult() const { return unreadCheckResult_; }
    // The user has been shown the result.
    void markCheckResultRead();

  private:
    std::optional<services::UpdateCheckResult> unreadCheckResult_;
    // Lets the updater's handler, which may outlive this object, tell whether it is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
