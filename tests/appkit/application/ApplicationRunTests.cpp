/*
 * Tests Application::run against a scripted backend: each processEvents call runs the next queued
 * step, and once the queue is empty it terminates the application, which makes run return. Steps
 * send mouse-down events to a window whose content view records the click points and marks itself
 * dirty. A local monitor records each event's type and an observer counts termination
 * notifications. The backend counts its waits and keeps pointers to the headless presenters it
 * creates, so the test can count presented frames.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/Backend.h"
#include "platform/appkit/application/HeadlessBackend.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/windows/Window.h"

#include <deque>
#include <functional>
#include <vector>

using namespace appkit;

namespace {

/// A backend whose "native input" is a script: each wait delivers the next scripted step.
class ScriptedBackend final : public Backend {
  public:
    std::deque<std::function<void()>> steps;
    int waits = 0;
    // Plain pointers; ownership passes to the caller of makePresenter through the returned
    // unique_ptr.
    std::vector<HeadlessPresenter*> presenters;

    std::unique_ptr<WindowPresenter> makePresenter(Window&) override {
        auto presenter = std::make_unique<HeadlessPresenter>();
        presenters.push_back(presenter.get());
        return presenter;
    }
    void processEvents(std::chrono::nanoseconds) override {
        ++waits;
        if (steps.empty()) {
            Application::shared().terminate(); // nothing left to do: end the test's run loop
            return;
        }
        // The step is taken out and popped before it runs, so it may push further steps without
        // disturbing the queue's front.
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
    }
    void wakeUp() override {}
};

struct Clicks : PlatformView {
    std::vector<Point>* clicks;
    explicit Clicks(std::vector<Point>* c) : clicks(c) {}
    void mouseDown(const Event& event) override {
        // A null view converts from window coordinates; marking the view dirty makes the next
        // display pass present another frame.
        clicks->push_back(convertPointFromView(event.locationInWindow(), nullptr));
        setNeedsDisplay(true);
    }
};

} // namespace

using ApplicationRunTest = AppKitTest;

TEST_F(ApplicationRunTest, RunDeliversBackendInputThroughMonitorsAndPresentsDirtyWindows) {
    auto backend = std::make_shared<ScriptedBackend>();
    setBackend(backend);
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100}, WindowStyleMask::titled());
    std::vector<Point> clicks;
    window->setContentView(std::make_shared<Clicks>(&clicks));
    window->makeKeyAndOrderFront();

    std::vector<EventType> monitored;
    // Returning the event unchanged lets delivery continue to the window's content view.
    auto monitor = EventMonitors::addLocalMonitorForEvents(EventTypeMask::any(), [&](const Event& e) {
        monitored.push_back(e.type());
        return e;
    });
    auto click = [&](Point at) {
        // The point is captured by value, so each step keeps its own coordinates; the window is
        // captured by reference.
        return [&, at] {
            Application::shared().sendEvent(
                Event::mouseEvent({.type = EventType::leftMouseDown, .location = at, .window = window}));
        };
    };
    backend->steps.push_back(click({10, 20}));
    backend->steps.push_back(click({30, 40}));
    int terminated = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        Application::willTerminateNotification, nullptr, [&](const Notification&) { ++terminated; });

    Application::shared().run();
    EventMonitors::removeMonitor(monitor);

    EXPECT_FALSE(Application::shared().isRunning());
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(clicks, (std::vector<Point>{{10, 20}, {30, 40}}));
    EXPECT_EQ(monitored, (std::vector<EventType>{EventType::leftMouseDown, EventType::leftMouseDown}));
    ASSERT_EQ(backend->presenters.size(), 1u);
    // The first frame, then one after each click that marked the content dirty.
    EXPECT_GE(backend->presenters[0]->presentCount(), 3);
    // At least three waits: one per scripted step and one more that finds the queue empty and
    // terminates.
    EXPECT_GE(backend->waits, 3);
    window->close();
    // The window is closed and the backend reset so the next test starts with the headless
    // default.
    setBackend(nullptr);
}
