#include "platform/backend/headless/HeadlessBackend.h"

namespace backend {

std::shared_ptr<PangoTextEngine> HeadlessBackend::installTextEngine() {
    static const std::shared_ptr<PangoTextEngine> engine = [] {
        auto created = std::make_shared<PangoTextEngine>();
        // The application's first window is laid out from the texts the last run measured.
        if (const KeptMeasurements& kept = keptMeasurementsOfThisRun(); kept.active)
            created->useKeptMeasurements(kept.entries, kept.path, kept.fingerprint);
        ui::setTextEngine(created);
        return created;
    }();
    if (ui::textEngine() != engine.get())
        ui::setTextEngine(engine); // a test may have swapped it out
    return engine;
}

} // namespace backend
