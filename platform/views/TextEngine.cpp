/*
 * Holds one process-wide text engine in a function-local static; textEngine() returns null until
 * setTextEngine installs one.
 */
#include "platform/views/TextEngine.h"

namespace ui {
namespace {
std::shared_ptr<TextEngine>& installedEngine() {
    static std::shared_ptr<TextEngine> engine;
    return engine;
}
} // namespace

void setTextEngine(std::shared_ptr<TextEngine> engine) { installedEngine() = std::move(engine); }
TextEngine* textEngine() { return installedEngine().get(); }

} // namespace ui
