#pragma once
// Local event monitors: handlers that see the application's own events, in the order they
// were added, before any window routes them. A handler returns the event to let it go on,
// another event to replace it, or nothing to swallow it.
#include "platform/appkit/events/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace appkit {

using EventMonitorHandler = std::function<std::optional<Event>(const Event&)>;

/// The opaque token of an installed monitor; only useful to hand back to `removeMonitor`.
/// Dropping it does not remove the monitor, as on the platform.
class EventMonitorToken {
  public:
    virtual ~EventMonitorToken() = default;
};
using EventMonitor = std::shared_ptr<EventMonitorToken>;

class EventMonitors {
  public:
    /// Installs a monitor for the event types in `mask`. Main thread only.
    static EventMonitor addLocalMonitorForEvents(EventTypeMask mask, EventMonitorHandler handler);
    /// Removes a monitor; an unknown, already removed or empty token does nothing.
    static void removeMonitor(const EventMonitor& token);

    /// Passes `event` through every monitor whose mask matches it, in the order they were
    /// added. Returns the event to deliver, or nothing when a monitor swallowed it. Monitors
    /// added while an event is being passed through see the next event; monitors removed
    /// meanwhile are not called any more.
    static std::optional<Event> process(Event event);

    static std::size_t count();
};

} // namespace appkit
