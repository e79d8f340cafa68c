#pragma once
// Windows of helper programs (a file chooser run as its own process, or by the desktop portal)
// that show themselves over one of ours on X11.
//
// Those of a known helper process are marked transient for our window, so that window managers
// keep them above it and treat them as its dialogs, even when the helper cannot be told its
// parent itself. Where no window manager runs, nobody else places windows or gives out the
// keyboard: a helper's window would stay where it mapped itself (often the screen's corner, and
// larger than a small screen) and the keyboard with our window, which refuses input while the
// helper is open. There the helper's dialogs are placed and focused from here instead, as a
// window manager would, and the keyboard comes back to our window when they have gone.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

struct _XDisplay;

namespace backend {

/// An area of the screen in pixels, its origin at the top left.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
};

/// Where a window manager would put a dialog of size `dialog` over the window `parent`: centred
/// over it, moved into `screen` where it would stick out, and shrunk to the screen where it is
/// larger.
ScreenArea placeDialogOver(ScreenArea dialog, ScreenArea parent, ScreenArea screen);

class HelperWindows {
  public:
    /// Looks after the dialogs shown over our X window `parent` by the helper process `pid` (0
    /// when the helper is not ours to know, as the portal's: then those transient for `parent`).
    /// `screens` are the monitors' areas in pixels. Null when the display cannot be opened.
    static std::unique_ptr<HelperWindows> open(std::uint64_t parent, int pid,
                                               std::vector<ScreenArea> screens);
    /// With no window manager, gives the keyboard back to `parent` if it went to a dialog.
    ~HelperWindows();
    HelperWindows(const HelperWindows&) = delete;
    HelperWindows& operator=(const HelperWindows&) = delete;

    /// Looks at the screen's windows once: attaches the helper's new ones and, with no window
    /// manager, places new dialogs and keeps the keyboard with the top one. Returns whether
    /// looking again can still do anything.
    bool look();

  private:
    HelperWindows(_XDisplay* display, std::uint64_t parent, int pid, std::vector<ScreenArea> screens);
    void attachBelow(unsigned long window, int depth);
    std::vector<unsigned long> shownDialogs();
    void place(unsigned long dialog);
    void keepWithinScreen(unsigned long dialog);
    void keepKeyboardWith(unsigned long dialog);
    ScreenArea screenOf(ScreenArea area) const;

    _XDisplay* display_;
    unsigned long parent_;
    int pid_;
    std::vector<ScreenArea> screens_;
    bool managed_;
    bool attached_ = false;
    int looks_ = 0;
    std::set<unsigned long> placed_; // dialogs seen (and, with no window manager, placed)
};

} // namespace backend
