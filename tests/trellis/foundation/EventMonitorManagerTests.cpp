/*
 * Checks that EventMonitorManager keeps one platform monitor per key, replacing it on a second add
 * and uninstalling it on removeMonitor or when the registry is destroyed. It also checks that a
 * handler returning nothing swallows the events its mask covers. Each fixture test gets a fresh
 * registry and compares appkit::EventMonitors::count() with the count taken at construction, since
 * monitors installed elsewhere in the process count too. TearDown removes whatever tokens the
 * registry still holds. The destruction test uses no fixture because it destroys the registry
 * itself.
 */
#include "trellis/foundation/EventMonitorManager.h"

#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

namespace {

appkit::Event keyDown(std::uint16_t keyCode) {
    appkit::Event::Key key;
    key.keyCode = keyCode;
    return appkit::Event::keyEvent(key);
}

appkit::Event mouseDown() {
    return appkit::Event::mouseEvent({});
}

// A registry of its own per test, whose platform monitors are taken away afterwards.
class EventMonitorManagerTest : public testing::Test {
  protected:
    void TearDown() override {
        // Removing the platform tokens here means a test that stops early cannot leave handlers
        // behind for later tests' process() calls to run.
        for (const auto& [key, token] : registry->monitors)
            appkit::EventMonitors::removeMonitor(token);
    }
    std::shared_ptr<EventMonitorManager> registry = EventMonitorManager::make();
    std::size_t installedBefore = appkit::EventMonitors::count();
};

TEST_F(EventMonitorManagerTest, AddingUnderTheSameKeyReplacesTheMonitorHeldThere) {
    int first = 0, second = 0;
    registry->addMonitor("slider", appkit::EventTypeMask::keyDown(), [&](const appkit::Event& event) {
        ++first;
        return std::optional(event);
    });
    registry->addMonitor("slider", appkit::EventTypeMask::keyDown(), [&](const appkit::Event& event) {
        ++second;
        return std::optional(event);
    });
    // One map entry and one platform monitor: the replaced handler's token was uninstalled, not
    // left beside the new one.
    EXPECT_EQ(registry->monitors.size(), 1u);
    EXPECT_EQ(appkit::EventMonitors::count(), installedBefore + 1);
    // Only the newer handler runs, and because it returns the event, process() delivers it.
    EXPECT_TRUE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::upArrow)).has_value());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(EventMonitorManagerTest, DifferentKeysKeepIndependentMonitors) {
    const foundation::UUID listID;
    std::vector<std::string> seen;
    registry->addMonitor(listID, appkit::EventTypeMask::keyDown(), [&](const appkit::Event& event) {
        seen.push_back("list");
        return std::optional(event);
    });
    registry->addMonitor("field", appkit::EventTypeMask::keyDown(), [&](const appkit::Event& event) {
        seen.push_back("field");
        return std::optional(event);
    });
    appkit::EventMonitors::process(keyDown(appkit::KeyCode::escape));
    // Both handlers ran, in the order they were registered.
    EXPECT_EQ(seen, (std::vector<std::string>{"list", "field"}));

    registry->removeMonitor(listID);
    registry->removeMonitor("no such key"); // nothing to do
    seen.clear();
    appkit::EventMonitors::process(keyDown(appkit::KeyCode::escape));
    EXPECT_EQ(seen, (std::vector<std::string>{"field"}));
    // Removal took out exactly one map entry and one platform monitor, and the unknown key changed
    // nothing.
    EXPECT_EQ(registry->monitors.size(), 1u);
    EXPECT_EQ(appkit::EventMonitors::count(), installedBefore + 1);
}

TEST_F(EventMonitorManagerTest, AHandlerReturningNothingSwallowsTheEventsOfItsMask) {
    registry->addMonitor("popup", appkit::EventTypeMask::keyDown(),
                         [](const appkit::Event&) -> std::optional<appkit::Event> { return std::nullopt; });
    EXPECT_FALSE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::a)).has_value());
    // A mouse event is outside the keyDown mask, so the swallowing handler is not consulted and
    // the event is delivered.
    EXPECT_TRUE(appkit::EventMonitors::process(mouseDown()).has_value());
}

TEST(EventMonitorManager, ARegistryTakesItsMonitorsWithIt) {
    const std::size_t before = appkit::EventMonitors::count();
    auto registry = EventMonitorManager::make();
    int calls = 0;
    for (const char* key : {"scroll", "popup"})
        registry->addMonitor(key, appkit::EventTypeMask::keyDown(),
                             [&](const appkit::Event&) -> std::optional<appkit::Event> {
                                 ++calls;
                                 return std::nullopt;
                             });
    EXPECT_EQ(appkit::EventMonitors::count(), before + 2);
    // Dropping the only shared_ptr destroys the registry, which uninstalls both monitors; the
    // keyDown then passes and neither handler runs.
    registry.reset();
    EXPECT_EQ(appkit::EventMonitors::count(), before);
    EXPECT_TRUE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::a)).has_value());
    EXPECT_EQ(calls, 0);
}

TEST(EventMonitorManager, SharedIsOneInstance) {
    // shared() hands out a reference to one process-wide registry, so both calls yield the same
    // address.
    EXPECT_EQ(&EventMonitorManager::shared(), &EventMonitorManager::shared());
}

} // namespace
