#pragma once

#include "platform/foundation/URL.h"
#include "platform/services/Updater.h"
#include "platform/views/core/ObservableObject.h"

#include <memory>

namespace app {

// The address of the update feed, built once, the first time it is needed.
const foundation::URL& updateFeedURL();

// Owns the updater for the life of the process. Its construction creates the updater without
// starting it, gives it the feed address, and only then starts it. The More screen asks it
// for update checks (`updater->checkForUpdates()`).
class UpdaterController : public ui::ObservableObject {
  public:
    UpdaterController();
    UpdaterController(const UpdaterController&) = delete;
    UpdaterController& operator=(const UpdaterController&) = delete;

    const std::shared_ptr<services::Updater> updater;
};

} // namespace app
