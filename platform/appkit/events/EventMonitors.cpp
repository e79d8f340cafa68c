/*
 * Keeps one list of local monitors for the whole process and runs each event through them in the
 * order they were added. `addLocalMonitorForEvents` appends a `LocalMonitor` and returns it as the
 * opaque token. `removeMonitor` finds the token by pointer identity, flags it removed and erases
 * it. `process` walks a copy of the list, so handlers may add or remove monitors during a pass; it
 * skips flagged monitors, feeds each handler's result to the next one, and stops on an empty
 * result.
 */
#include "platform/appkit/events/EventMonitors.h"

#include <algorithm>

namespace appkit {

namespace {

class LocalMonitor final : public EventMonitorToken {
  public:
    LocalMonitor(EventTypeMask typeMask, EventMonitorHandler block)
        : mask(typeMask), handler(std::move(block)) {}
    EventTypeMask mask;
    EventMonitorHandler handler;
    bool removed = false;
};

// A function-local static, built on first use and shared by every call below.
std::vector<std::shared_ptr<LocalMonitor>>& installed() {
    static std::vector<std::shared_ptr<LocalMonitor>> monitors;
    return monitors;
}

} // namespace

EventMonitor EventMonitors::addLocalMonitorForEvents(EventTypeMask mask, EventMonitorHandler handler) {
    auto monitor = std::make_shared<LocalMonitor>(mask, std::move(handler));
    installed().push_back(monitor);
    return monitor;
}

void EventMonitors::removeMonitor(const EventMonitor& token) {
    auto& monitors = installed();
    auto found = std::find_if(monitors.begin(), monitors.end(),
                              [&](const auto& monitor) { return monitor.get() == token.get(); });
    if (found == monitors.end())
        return;
    auto monitor = *found; // the handler may own the last reference to what it captured
    // A pass already running still holds this monitor in its snapshot, so this flag is what stops
    // `process` from calling it.
    monitor->removed = true;
    monitors.erase(found);
}

std::optional<Event> EventMonitors::process(Event event) {
    // A copy, not a reference: monitors added by a handler join only the next event's pass. If A
    // removes B mid-pass, B stays in the snapshot but is skipped through its flag.
    const auto snapshot = installed();
    for (const auto& monitor : snapshot) {
        // A monitor whose handler is empty lets events pass as if it were absent.
        if (monitor->removed || !monitor->mask.contains(event.type()) || !monitor->handler)
            continue;
        std::optional<Event> result = monitor->handler(event);
        if (!result)
            return std::nullopt;
        // The replacement is what later monitors see: if A turns event X into Y, B is called with
        // Y.
        event = std::move(*result);
    }
    return event;
}

std::size_t EventMonitors::count() {
    return installed().size();
}

} // namespace appkit
