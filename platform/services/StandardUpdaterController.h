#pragma once

#include "platform/services/Updater.h"

#include <memory>

namespace services {

// Creates the updater and decides when it starts: either at once, or later through
// `startUpdater` so its owner can configure it (the feed address) first.
class StandardUpdaterController {
  public:
    explicit StandardUpdaterController(bool startingUpdater);

    const std::shared_ptr<Updater>& updater() const { return updater_; }
    void startUpdater();

  private:
    std::shared_ptr<Updater> updater_;
};

} // namespace services
