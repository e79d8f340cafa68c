#pragma once
// The application: its windows and their stacking, the key and main windows, activation,
// the event path (local monitors first, then the event's window) and the main run loop with
// the backend's event polling as its idle work.
#include "platform/appkit/events/Event.h"
#include "platform/appkit/events/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class Window;
enum class WindowOrderingMode;

class Application : public Responder {
  public:
    inline static const std::string didBecomeActiveNotification = "NSApplicationDidBecomeActiveNotification";
    inline static const std::string didResignActiveNotification = "NSApplicationDidResignActiveNotification";
    inline static const std::string willTerminateNotification = "NSApplicationWillTerminateNotification";
    /// Posted when screens are added, removed or changed (after `Screen::screens()` has the new ones).
    inline static const std::string didChangeScreenParametersNotification =
        "NSApplicationDidChangeScreenParametersNotification";

    static Application& shared();

    /// Every window that exists, visible ones first (front to back), then the others.
    std::vector<std::shared_ptr<Window>> windows() const;
    /// The visible windows, front to back.
    std::vector<std::shared_ptr<Window>> orderedWindows() const;
    Window* keyWindow() const { return keyWindow_; }
    Window* mainWindow() const { return mainWindow_; }
    std::shared_ptr<Window> windowWithIdentifier(const std::string& identifier) const;

    /// Delivers an event: local monitors first (which may swallow or replace it), then the
    /// standard key equivalents (Command-W closes a closable key window, Command-Q
    /// terminates), then the event's window, which becomes key when it is pressed.
    void sendEvent(const Event& event);
    /// The event being delivered, if any.
    const std::optional<Event>& currentEvent() const { return currentEvent_; }

    bool isActive() const { return active_; }
    void activate();
    /// The application lost the user's focus: its key window resigns and windows that hide
    /// on deactivation are ordered out until it is active again.
    void deactivate();

    /// Runs the main run loop with the backend's event polling as its idle work until
    /// `terminate` or `stop`.
    void run();
    bool isRunning() const { return running_; }
    void stop();
    /// Posts `willTerminateNotification`, then ends `run`.
    void terminate();

    /// Lays out and presents every visible window whose content changed. Views schedule it
    /// on the main queue when they need drawing.
    void displayWindowsIfNeeded();

    /// Closes every window and forgets key and main state (for test fixtures).
    void closeAllWindows();

  private:
    friend class Window;
    Application() = default;

    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void orderWindow(Window& window, WindowOrderingMode place, const Window* relativeTo);
    void removeFromScreen(Window& window);
    void setKeyWindow(Window* window);
    void setMainWindow(Window* window);
    void chooseNewKeyAndMainWindows();
    void scheduleDisplay();
    bool handleKeyEquivalent(const Event& event);
    void pressWindow(Window& window, const Event& event);
    void restackChildren(Window& window);

    std::vector<Window*> allWindows_;
    std::vector<std::shared_ptr<Window>> ordered_; // visible, front to back
    std::vector<std::weak_ptr<Window>> hiddenOnDeactivate_;
    Window* keyWindow_ = nullptr;
    Window* mainWindow_ = nullptr;
    Window* keyBeforeDeactivation_ = nullptr;
    std::optional<Event> currentEvent_;
    bool active_ = true;
    bool running_ = false;
    std::weak_ptr<int> displayTicket_;
};

} // namespace appkit
