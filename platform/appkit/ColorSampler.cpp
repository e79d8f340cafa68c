/*
 * Runs a colour sampling: the installed provider, if any, answers at once on the calling thread,
 * and the handler is then queued on the main queue with that answer.
 */
#include "platform/appkit/ColorSampler.h"

#include "platform/dispatch/DispatchQueue.h"

namespace appkit {

namespace {
ColorSampler::Provider& installedProvider() {
    static ColorSampler::Provider provider;
    return provider;
}
} // namespace

void ColorSampler::setProvider(Provider provider) {
    installedProvider() = std::move(provider);
}

void ColorSampler::show(std::function<void(std::optional<ui::RGBA>)> selectionHandler) {
    if (!selectionHandler)
        return;
    std::optional<ui::RGBA> picked;
    // An empty provider leaves the result empty, which the handler reads as cancelled.
    if (const Provider& provider = installedProvider())
        picked = provider();
    // The handler always runs later, even though the answer is already known here.
    dispatch::DispatchQueue::main().async(
        [handler = std::move(selectionHandler), picked] { handler(picked); });
}

} // namespace appkit
