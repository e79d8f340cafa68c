#include "platform/backend/HeadlessBackend.h"

namespace backend {

std::shared_ptr<PangoTextEngine> HeadlessBackend::installTextEngine() {
    static const std::shared_ptr<PangoTextEngine> engine = [] {
        auto created = std::make_shared<PangoTextEngine>();
        ui::setTextEngine(created);
        return created;
    }();
    if (ui::textEngine() != engine.get())
        ui::setTextEngine(engine); // a test may have swapped it out
    return engine;
}

} // namespace backend
