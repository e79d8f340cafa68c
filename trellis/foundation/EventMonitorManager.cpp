/*
 * Keeps one platform local event monitor per caller-chosen key and hands each token back to the
 * platform when its entry goes. Adding removes any previous entry under the key first. The
 * installed closure checks the registry through a weak pointer, so a closure that outlives its
 * registry passes events through untouched.
 */
#include "trellis/foundation/EventMonitorManager.h"

EventMonitorManager& EventMonitorManager::shared() {
    // Never destroyed, so that owners released during the process's exit can still remove theirs.
    static const auto* const instance = new std::shared_ptr<EventMonitorManager>(make());
    return **instance;
}

std::shared_ptr<EventMonitorManager> EventMonitorManager::make() {
    // Plain new is used because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<EventMonitorManager>(new EventMonitorManager());
}

EventMonitorManager::~EventMonitorManager() {
    for (const auto& [key, token] : monitors)
        appkit::EventMonitors::removeMonitor(token);
}

void EventMonitorManager::addMonitor(const ui::AnyHashable& key, appkit::EventTypeMask mask,
                                     appkit::EventMonitorHandler handler) {
    removeMonitor(key);
    std::weak_ptr<EventMonitorManager> registry = weak_from_this();
    appkit::EventMonitor token = appkit::EventMonitors::addLocalMonitorForEvents(
        mask,
        [registry, handler = std::move(handler)](const appkit::Event& event) -> std::optional<appkit::Event> {
            // A monitor never outlives its registry for long; it must not eat events meanwhile.
            if (registry.expired())
                return event;
            return handler(event);
        });
    // A null token means installation failed. Nothing is stored, and the key is left empty because
    // its old entry was already removed.
    if (token)
        monitors[key] = std::move(token);
}

void EventMonitorManager::removeMonitor(const ui::AnyHashable& key) {
    const auto entry = monitors.find(key);
    if (entry == monitors.end())
        return;
    const appkit::EventMonitor token = std::move(entry->second);
    monitors.erase(entry);
    appkit::EventMonitors::removeMonitor(token);
}
