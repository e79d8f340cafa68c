/*
 * Keeps one process-wide sampler, installed by the backend, and hands each request to it. With
 * none installed, the user sees an alert and the handler receives nothing.
 */
#include "platform/appkit/panels/ColorSampler.h"

#include "platform/appkit/panels/SystemAlert.h"
#include "platform/dispatch/DispatchQueue.h"

namespace appkit {

namespace {
ColorSampler::Sampler& installedSampler() {
    static ColorSampler::Sampler sampler;
    return sampler;
}
} // namespace

void ColorSampler::setSampler(Sampler sampler) {
    installedSampler() = std::move(sampler);
}

void ColorSampler::show(SelectionHandler selectionHandler) {
    if (!selectionHandler)
        return;
    if (const Sampler& sampler = installedSampler()) {
        sampler(std::move(selectionHandler));
        return;
    }
    SystemAlert::show(
        "The screen\u2019s colours cannot be read.",
        "Picking a colour from the screen needs a display that lets applications read its pixels.");
    // Posted rather than called directly, so the handler runs on the main thread after show has
    // returned.
    dispatch::DispatchQueue::main().async([handler = std::move(selectionHandler)] { handler(std::nullopt); });
}

} // namespace appkit
