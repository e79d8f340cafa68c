#pragma once
// The seam between the window model and a window system. The window model (windows, screens,
// events) is the source of truth; a backend mirrors it onto native windows, rasterises each
// window's display list and feeds native input back as platform events through
// `Application::sendEvent`. The backend layer sits above this one, so it implements these
// interfaces and installs itself with `setBackend` at start-up; without one, the headless
// backend keeps everything in memory.
//
// Coordinates: window frames are in global screen coordinates with the origin at the bottom
// left of the first screen and y upwards, as on the platform; a backend for a top-left system
// such as X11 converts with `Screen::screens().front().frame.height()`. Display lists are in
// the window's logical points with the origin at the top left of the window frame.
#include "platform/appkit/windows/Screen.h"
#include "platform/views/drawing/DisplayList.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace appkit {

class Window;
class Event;

/// What changed on a window, so that a presenter updates only that.
enum class WindowChange {
    frame,      // position or size
    visibility, // ordered in or out
    order,      // stacking among visible windows
    level,
    style, // style mask, title bar, title, movability, opacity, background
    alpha,
    shadow,     // shadow switched, or invalidated
    keyState,   // became or resigned key
    sizeLimits, // minimum or maximum size
    closed,
    miniaturization, // miniaturized (iconified) or restored
};

/// The edges a resize from the window's border moves; a corner moves two.
struct ResizeEdges {
    bool left = false, right = false, top = false, bottom = false;
    bool any() const { return left || right || top || bottom; }
    friend bool operator==(const ResizeEdges&, const ResizeEdges&) = default;
};

/// The native side of one window.
class WindowPresenter {
  public:
    virtual ~WindowPresenter() = default;
    virtual void windowDidChange(Window& window, WindowChange change) = 0;
    /// Shows a new drawing of the window's content.
    virtual void present(Window& window, const ui::DisplayList& displayList) = 0;
    /// The user pressed on a drag region: move the window with the pointer until release.
    virtual void beginWindowDrag(Window& window, const Event& mouseDown) = 0;
    /// The user pressed on the window's border: resize `edges` with the pointer until release.
    virtual void beginWindowResize(Window&, const Event&, ResizeEdges) {}
    /// The pointer moved over the window: the pointer shape for resizing `edges` (none: the
    /// ordinary arrow).
    virtual void showResizePointer(ResizeEdges) {}
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<WindowPresenter> makePresenter(Window& window) = 0;
    /// The displays, in the platform's coordinates; empty when unknown.
    virtual std::vector<Screen> screens() { return {}; }
    /// Waits at most `maxWait` for native input and delivers what arrived through
    /// `Application::shared().sendEvent`. Runs on the main thread as the run loop's idle work.
    virtual void processEvents(std::chrono::nanoseconds maxWait) = 0;
    /// Makes a waiting `processEvents` return soon; called from any thread.
    virtual void wakeUp() = 0;
    /// Whether it draws on a real display (false for the headless backend).
    virtual bool isInteractive() const { return false; }
    /// The window system's id of `window`'s native window (an X11 window id), for helper
    /// programs whose windows belong over it; nothing when it has none.
    virtual std::optional<std::uint64_t> nativeWindowIdentifier(const Window& /*window*/) {
        return std::nullopt;
    }
    /// Looks after the windows a helper program (a file chooser) shows over `window` for as long
    /// as the returned token lives. Those of process `pid` (0 when unknown) are made dialogs of
    /// `window`, for helpers that cannot be told their parent. Where no window manager runs, the
    /// helper's dialogs are placed over `window` within the screen and given the keyboard, as a
    /// window manager would, and `window` gets the keyboard back when the token goes. Null when
    /// there is nothing to look after (no native windows).
    virtual std::shared_ptr<void> lookAfterHelperWindows(int /*pid*/, const Window& /*window*/) {
        return nullptr;
    }
};

/// Installs the process's backend (before the first window is shown); null restores the
/// headless backend. Existing windows get presenters from the new backend.
void setBackend(std::shared_ptr<Backend> backend);
Backend& currentBackend();

} // namespace appkit
