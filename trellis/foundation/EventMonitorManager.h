#pragma once
// The process-wide registry of the kit's local event monitors. Each monitor is held under a key
// its owner chooses (the owner's identifier), so that installing again under the same key never
// leaves an older monitor running, and so that removing needs only the key. Main thread only.
#include "platform/appkit/events/EventMonitors.h"
#include "platform/views/core/AnyHashable.h"

#include <memory>
#include <unordered_map>

class EventMonitorManager : public std::enable_shared_from_this<EventMonitorManager> {
  public:
    /// The one registry, made on first use and never released.
    static EventMonitorManager& shared();
    /// A registry of its own (the shared one is what the kit uses).
    static std::shared_ptr<EventMonitorManager> make();

    /// Removes every monitor it holds: a registry takes its monitors with it.
    ~EventMonitorManager();
    EventMonitorManager(const EventMonitorManager&) = delete;
    EventMonitorManager& operator=(const EventMonitorManager&) = delete;

    /// Removes the monitor held under `key`, installs a local monitor for `mask` that answers
    /// with `handler`, and keeps its token under `key`. The installed monitor reaches the
    /// registry weakly; the registry removes it when it goes, and until then (while it is being
    /// destroyed) the monitor lets every event through.
    void addMonitor(const ui::AnyHashable& key, appkit::EventTypeMask mask,
                    appkit::EventMonitorHandler handler);

    /// The callers' removal in one step: takes the entry for `key` out of `monitors` and hands its
    /// token to the platform. A key without an entry does nothing.
    void removeMonitor(const ui::AnyHashable& key);

    /// The tokens by key, at most one per key. A caller may also remove its entry itself and
    /// pass the token to appkit::EventMonitors::removeMonitor.
    std::unordered_map<ui::AnyHashable, appkit::EventMonitor> monitors;

  private:
    EventMonitorManager() = default;
};
