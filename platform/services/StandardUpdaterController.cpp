/*
 * Owns the shared updater made at construction and starts it either at once or when `startUpdater`
 * is called.
 */
#include "platform/services/StandardUpdaterController.h"

namespace services {

StandardUpdaterController::StandardUpdaterController(bool startingUpdater) : updater_(Updater::make()) {
    if (startingUpdater)
        startUpdater();
}

void StandardUpdaterController::startUpdater() {
    updater_->start();
}

} // namespace services
