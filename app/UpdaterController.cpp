#include "app/UpdaterController.h"

#include "platform/services/StandardUpdaterController.h"

namespace app {

namespace {

// The product's web host is a placeholder until a real update feed is published.
constexpr const char* updateFeedAddress = "https://tarnu.pelmo.example/tarnu/appcast.xml";

std::shared_ptr<services::Updater> startedUpdater() {
    services::StandardUpdaterController controller(/*startingUpdater=*/false);
    std::shared_ptr<services::Updater> updater = controller.updater();
    updater->setFeedURL(updateFeedURL());
    controller.startUpdater();
    return updater; // the controller goes; only the updater stays referenced
}

} // namespace

const foundation::URL& updateFeedURL() {
    static const foundation::URL url = *foundation::URL::fromString(updateFeedAddress);
    return url;
}

UpdaterController::UpdaterController() : updater(startedUpdater()) {
    updater->setCheckHandler(
        [this, alive = std::weak_ptr<bool>(alive_)](const services::UpdateCheckResult& result) {
            if (alive.lock())
                publish(unreadCheckResult_, result);
        });
}

void UpdaterController::markCheckResultRead() {
    if (unreadCheckResult_)
        publish(unreadCheckResult_, std::nullopt);
}

} // namespace app
