#include "trellis/foundation/EventMonitorManager.h"

EventMonitorManager& EventMonitorManager::shared() {
    static const std::shared_ptr<EventMonitorManager> instance = make();
    return *instance;
}

std::shared_ptr<EventMonitorManager> EventMonitorManager::make() {
    return std::shared_ptr<EventMonitorManager>(new EventMonitorManager());
}

void EventMonitorManager::addMonitor(const ui::AnyHashable& key, appkit::EventTypeMask mask,
                                     appkit::EventMonitorHandler handler) {
    removeMonitor(key);
    std::weak_ptr<EventMonitorManager> registry = weak_from_this();
    appkit::EventMonitor token = appkit::EventMonitors::addLocalMonitorForEvents(
        mask,
        [registry, handler = std::move(handler)](const appkit::Event& event) -> std::optional<appkit::Event> {
            if (registry.expired())
                return std::nullopt;
            return handler(event);
        });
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
