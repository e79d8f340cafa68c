#pragma once
// Bringing a window forward for the user on X11, as a task bar or a launcher does: restored when
// it was iconified, raised and given the keyboard.
//
// Window managers guard the keyboard against windows that ask for it on their own (focus-stealing
// prevention compares the request's time with the user's last input elsewhere). A request made
// for the user's own action says so: it comes as from a pager (source indication 2) with the time
// of that action, which they honour. Where no window manager runs the window is mapped, raised
// and focused directly.
#include <cstdint>

struct _XDisplay;

namespace backend {

/// Whether a window manager that follows the desktop conventions runs on `display`: it names a
/// window of its own on the root window, and names it again on that window (a name left behind
/// by one that has gone names a window that no longer exists, or one that does not name itself).
bool windowManagerAnnounced(_XDisplay* display);

/// The X server's time now, read from the event a change to a property of `window` (one of this
/// connection's windows) brings back.
std::uint32_t serverTime(_XDisplay* display, unsigned long window);

/// Brings the X window `window` forward as the user asked at `userTime` (the server's time now
/// when 0), on the display of `DISPLAY`. False when that display cannot be opened.
bool bringWindowForward(std::uint64_t window, std::uint32_t userTime = 0);

} // namespace backend
