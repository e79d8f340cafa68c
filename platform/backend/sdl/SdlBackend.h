#pragma once
// Real windows and input through SDL2 (X11, and Xvfb in tests). A window shows rasterised
// images; input arrives as neutral backend events carrying the platform's key codes and
// modifier flags, so the window layer never sees SDL.
//
// Scale: windows draw at the desktop's density: `Xft.dpi` from the X resources divided by 96, or
// else GDK_SCALE, rounded to a whole scale from 1 to 4. TARNU_SCALE (a number from 1 to 4)
// overrides both. At scale 2 every window renders at 2x into a window twice its size in pixels
// (and the screen is half its size in points). TARNU_SCREENSHOT=<path> writes each
// presented frame of the first window to <path> (others to <stem>-2<ext>, <stem>-3<ext>, ...).
// This header gathers the back end's parts: the events (SdlEvent.h), the keyboard map, the
// translation of SDL's events, the display's scale and the windows (NativeWindow.h).
#include "platform/backend/sdl/NativeWindow.h"
#include "platform/backend/sdl/SdlDisplayScale.h"
#include "platform/backend/sdl/SdlEvent.h"
#include "platform/backend/sdl/SdlEventTranslation.h"
#include "platform/backend/sdl/SdlKeyboardMap.h"
#include "platform/dispatch/ContinuousClock.h"
#include "platform/views/core/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// MARK: - Displays and the event loop

/// Starts SDL's video subsystem once; false when there is no display to talk to, including
/// when SDL could only start a driver that shows nothing (offscreen, dummy). Waits for a start
/// begun by `startVideoInBackground`.
bool videoAvailable();
/// When the environment names no D-Bus session bus (or an empty one) and none can be reached or started (no
/// user bus socket in XDG_RUNTIME_DIR, no dbus-launch on the PATH), names the "disabled:" one, so that SDL's
/// video start (which asks for the session bus, for input methods) fails at once instead of forking the
/// process to run a dbus-launch that is not there. A fork while other threads run can leave the child stuck
/// on a lock one of them held (the sanitizers' allocator does), and the start waits on that child. Changes
/// the environment: call it first in `main`, before any thread starts.
void disableUnreachableSessionBus();
/// The folder libX11 may keep the parsed compose table in for this user: `<cacheHome>/tarnu/compose`,
/// made with the rights libX11 asks of it (owned by the effective user, written by nobody else).
/// Nothing when it cannot be made so.
std::optional<std::string> composeCacheFolder(const std::string& cacheHome);
/// Opening the X input method parses the locale's compose table (half a megabyte of text, read one
/// character at a time; several milliseconds, more once other threads run) unless XCOMPOSECACHE
/// names a folder that holds its parsed form. Points it at the application's own cache folder when
/// the environment names none. libX11 keeps no such cache for root, so neither does this. Changes
/// the environment: call it first in `main`, before any thread starts.
void cacheParsedComposeTable();
/// Begins starting SDL's video on a thread of its own (connecting to the display, opening the
/// input method and reading its compose table), so that the calling thread can lay out the
/// first frame meanwhile. The thread reads the display's scale first (`displayScale` waits for
/// it). Until `videoAvailable` returns on the calling thread, that thread keeps a copy of the
/// locale it had (SDL switches the process's locale for a moment) and makes no SDL or Xlib
/// call. Later calls do nothing.
void startVideoInBackground();
/// Whether the thread `startVideoInBackground` began still starts the video, without waiting.
bool videoStillStarting();
/// Whether SDL's video driver `driverName` shows windows on a display someone can see.
bool isDisplayDriver(const char* driverName);

/// The scale windows draw at, decided once per process from the environment and the X
/// resources (see `desktopScale`).
double displayScale();

struct DisplayInfo {
    ui::Rect frame;       // in points, top-left origin, the first display at (0, 0)
    ui::Rect usableFrame; // less panels and docks
};
std::vector<DisplayInfo> displays();

/// Waits at most `maxWait` for events, then returns them and everything else pending.
/// Main thread only.
std::vector<Event> pollEvents(dispatch::Duration maxWait);

/// Makes a `pollEvents` waiting on the main thread return early. Any thread.
void wakeEventWait();

/// Makes the main run loop wait in `pollEvents` when it is idle, passing each event to
/// `handler` on the main thread.
void installRunLoopIntegration(std::function<void(const Event&)> handler);

} // namespace backend
