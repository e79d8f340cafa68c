/*
 * Tests check that event types and modifier flags carry the platform's raw bit values and that key
 * codes follow the Mac layout. They also check local event monitors: monitors run in the order
 * added and only for the types in their mask, and any monitor can pass, replace or swallow the
 * event. A monitor can be removed even while an event is passing through. EventMonitors is reached
 * through static calls, so EventMonitorTest keeps every token it adds and removes them all at
 * teardown, keeping monitors out of later tests. The last test sends a key through Application,
 * which runs the monitors before the window's content view sees the key.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/windows/Window.h"

#include <string>
#include <vector>

using namespace appkit;

namespace {

// Builds a mouse event of the given type at a window location; tests only compare types, so the
// default point has no meaning of its own.
Event mouse(EventType type, Point at = {10, 10}) {
    return Event::mouseEvent({.type = type, .location = at});
}

// Always sets the characters to "w" and leaves charactersIgnoringModifiers unset, so its fallback
// can be checked.
Event key(std::uint16_t code, EventModifierFlags flags = {}) {
    return Event::keyEvent(
        {.type = EventType::keyDown, .keyCode = code, .characters = "w", .modifierFlags = flags});
}

} // namespace

TEST(EventTypeMaskTest, BitsAreOneShiftedByThePlatformsRawTypeValues) {
    struct Case {
        EventType type;
        std::uint32_t raw;
    };
    const std::vector<Case> cases = {
        {EventType::leftMouseDown, 1},     {EventType::leftMouseUp, 2},     {EventType::rightMouseDown, 3},
        {EventType::rightMouseUp, 4},      {EventType::mouseMoved, 5},      {EventType::leftMouseDragged, 6},
        {EventType::rightMouseDragged, 7}, {EventType::mouseEntered, 8},    {EventType::mouseExited, 9},
        {EventType::keyDown, 10},          {EventType::keyUp, 11},          {EventType::flagsChanged, 12},
        {EventType::scrollWheel, 22},      {EventType::otherMouseDown, 25}, {EventType::gesture, 29},
        {EventType::magnify, 30},          {EventType::pressure, 34},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(c.type), c.raw);
        // The mask is 64 bits because raw values reach 34: for example, keyDown is raw 10 and
        // gives 1 << 10 = 1024, while pressure gives 1 << 34, which no 32-bit mask could hold.
        EXPECT_EQ(EventTypeMask::of(c.type).rawValue, std::uint64_t{1} << c.raw);
    }
}

TEST(EventTypeMaskTest, RawMasksReadAsOnThePlatform) {
    // Left down and up, moved, exited: the force-touch bridge's mask.
    const EventTypeMask pressMask{0x226};
    EXPECT_EQ(pressMask, EventTypeMask::leftMouseDown() | EventTypeMask::leftMouseUp() |
                             EventTypeMask::mouseMoved() | EventTypeMask::mouseExited());
    // Left, right and other mouse down, and scroll wheel: the popup's outside-click mask.
    const EventTypeMask outsideMask{37748746};
    EXPECT_EQ(outsideMask, EventTypeMask::leftMouseDown() | EventTypeMask::rightMouseDown() |
                               EventTypeMask::otherMouseDown() | EventTypeMask::scrollWheel());
    EXPECT_TRUE(outsideMask.contains(EventType::scrollWheel));
    EXPECT_FALSE(outsideMask.contains(EventType::leftMouseUp));
    EXPECT_EQ(EventTypeMask::keyDown().rawValue, 1u << 10);
}

TEST(EventModifierFlagsTest, BitValuesAndDeviceIndependentMask) {
    EXPECT_EQ(EventModifierFlags::capsLock().rawValue, 1u << 16);
    EXPECT_EQ(EventModifierFlags::shift().rawValue, 1u << 17);
    EXPECT_EQ(EventModifierFlags::control().rawValue, 1u << 18);
    EXPECT_EQ(EventModifierFlags::option().rawValue, 1u << 19);
    EXPECT_EQ(EventModifierFlags::command().rawValue, 1048576u);
    EXPECT_EQ(EventModifierFlags::numericPad().rawValue, 1u << 21);
    EXPECT_EQ(EventModifierFlags::help().rawValue, 1u << 22);
    EXPECT_EQ(EventModifierFlags::function().rawValue, 1u << 23);
    // Device-dependent low bits (which side's key) are dropped by the mask.
    const EventModifierFlags raw{EventModifierFlags::command().rawValue |
                                 EventModifierFlags::shift().rawValue | 0x108};
    // 0x108 sets bits 3 and 8, below the modifier bits that start at 16, so the mask clears them
    // and only command and shift remain.
    EXPECT_EQ(raw.intersection(EventModifierFlags::deviceIndependentFlagsMask()),
              EventModifierFlags::command() | EventModifierFlags::shift());
    EXPECT_TRUE(raw.contains(EventModifierFlags::command()));
    EXPECT_FALSE(raw.contains(EventModifierFlags::option()));
}

TEST(EventTest, KeyCodesFollowTheMacLayout) {
    EXPECT_EQ(KeyCode::a, 0);
    EXPECT_EQ(KeyCode::w, 13);
    EXPECT_EQ(KeyCode::l, 37);
    EXPECT_EQ(KeyCode::j, 38);
    EXPECT_EQ(KeyCode::returnKey, 36);
    EXPECT_EQ(KeyCode::escape, 53);
    EXPECT_EQ(KeyCode::upArrow, 126);
    const Event e = key(KeyCode::w, EventModifierFlags::command());
    // No charactersIgnoringModifiers was given, so it reads back the characters.
    EXPECT_EQ(e.charactersIgnoringModifiers(), "w"); // defaults to the characters
    EXPECT_TRUE(e.isKeyEvent());
    EXPECT_FALSE(e.isMouseEvent());
}

class EventMonitorTest : public AppKitTest {
  protected:
    // Some tokens were already removed by the test; this relies on removing a removed token doing
    // nothing.
    void TearDown() override {
        for (auto& token : tokens_)
            EventMonitors::removeMonitor(token);
        AppKitTest::TearDown();
    }
    // Returns the token so a test can remove the monitor early, while a copy stays for teardown.
    EventMonitor add(EventTypeMask mask, EventMonitorHandler handler) {
        tokens_.push_back(EventMonitors::addLocalMonitorForEvents(mask, std::move(handler)));
        return tokens_.back();
    }
    std::vector<EventMonitor> tokens_;
};

TEST_F(EventMonitorTest, MonitorsRunInOrderAddedAndOnlyForTheirMask) {
    std::vector<std::string> calls;
    add(EventTypeMask::leftMouseDown(), [&](const Event& e) {
        calls.push_back("first");
        return e;
    });
    add(EventTypeMask::keyDown(), [&](const Event& e) {
        calls.push_back("keys");
        return e;
    });
    add(EventTypeMask::leftMouseDown() | EventTypeMask::leftMouseUp(), [&](const Event& e) {
        calls.push_back("second");
        return e;
    });
    auto delivered = EventMonitors::process(mouse(EventType::leftMouseDown));
    ASSERT_TRUE(delivered);
    // leftMouseDown falls in the first and third masks but not keyDown, so "keys" never runs and
    // the order is the order added.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    EventMonitors::process(mouse(EventType::mouseMoved));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventMonitorTest, SwallowReplaceAndRemove) {
    struct Case {
        const char* name;
        bool swallow;
        bool replace;
        // With removeFirst set, monitor a is removed before the event is processed, so even its
        // swallow setting has no effect: b runs and the event is delivered.
        bool removeFirst;
        bool delivered;
        std::vector<std::string> calls;
        EventType deliveredType;
    };
    const std::vector<Case> cases = {
        {"pass through", false, false, false, true, {"a", "b"}, EventType::leftMouseDown},
        {"swallow stops later monitors", true, false, false, false, {"a"}, EventType::leftMouseDown},
        {"replacement reaches later monitors",
         false,
         true,
         false,
         true,
         {"a", "b"},
         EventType::rightMouseDown},
        {"removed monitor is not called", true, false, true, true, {"b"}, EventType::leftMouseDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        std::optional<EventType> typeSeenByB;
        auto first = add(EventTypeMask::any(), [&](const Event& e) -> std::optional<Event> {
            calls.push_back("a");
            if (c.swallow)
                return std::nullopt;
            // The replacement keeps the location but changes the type; b and the final result both
            // see rightMouseDown.
            if (c.replace)
                return mouse(EventType::rightMouseDown, e.locationInWindow());
            return e;
        });
        auto second = add(EventTypeMask::any(), [&](const Event& e) {
            calls.push_back("b");
            typeSeenByB = e.type();
            return e;
        });
        if (c.removeFirst)
            EventMonitors::removeMonitor(first);
        auto delivered = EventMonitors::process(mouse(EventType::leftMouseDown));
        EXPECT_EQ(delivered.has_value(), c.delivered);
        if (delivered) {
            EXPECT_EQ(delivered->type(), c.deliveredType);
        }
        EXPECT_EQ(calls, c.calls);
        // Both monitors are removed at the end of each case so one case's handlers never see the
        // next case's event; removing first a second time, after removeFirst, must be harmless.
        EventMonitors::removeMonitor(first);
        EventMonitors::removeMonitor(second);
    }
}

TEST_F(EventMonitorTest, RemovingInsideAHandlerAndUnknownTokens) {
    int laterCalls = 0;
    EventMonitor later;
    add(EventTypeMask::any(), [&](const Event& e) {
        // later is captured by reference, so by the time the event runs it holds the real token
        // assigned at the next add, not the empty value it had here.
        EventMonitors::removeMonitor(later); // removed while the event is passing through
        return e;
    });
    later = add(EventTypeMask::any(), [&](const Event& e) {
        ++laterCalls;
        return e;
    });
    EventMonitors::process(mouse(EventType::leftMouseDown));
    // later was added after this monitor, so it is removed before its turn comes and process skips
    // it.
    EXPECT_EQ(laterCalls, 0);
    const std::size_t before = EventMonitors::count();
    EventMonitors::removeMonitor(later);   // already removed
    EventMonitors::removeMonitor(nullptr); // nothing
    // Neither a stale token nor nullptr changes the number of registered monitors.
    EXPECT_EQ(EventMonitors::count(), before);
}

TEST_F(EventMonitorTest, ApplicationDeliversThroughMonitorsToTheWindow) {
    auto window = std::make_shared<Window>(Rect{100, 100, 200, 100});
    window->makeKeyAndOrderFront();
    int windowKeys = 0;
    struct Content : PlatformView {
        int* count;
        explicit Content(int* c) : count(c) {}
        // Accepting first responder lets the window route key events to this view's keyDown.
        bool acceptsFirstResponder() const override { return true; }
        void keyDown(const Event&) override { ++*count; }
    };
    window->setContentView(std::make_shared<Content>(&windowKeys));
    bool swallow = false;
    add(EventTypeMask::keyDown(), [&](const Event& e) -> std::optional<Event> {
        if (swallow)
            return std::nullopt;
        return e;
    });
    auto keyIn = [&] {
        return Event::keyEvent(
            {.type = EventType::keyDown, .keyCode = KeyCode::a, .characters = "a", .window = window});
    };
    Application::shared().sendEvent(keyIn());
    EXPECT_EQ(windowKeys, 1);
    swallow = true;
    // The monitor now swallows the event, so the window's view never sees the second key and the
    // count stays 1.
    Application::shared().sendEvent(keyIn());
    EXPECT_EQ(windowKeys, 1);
}
