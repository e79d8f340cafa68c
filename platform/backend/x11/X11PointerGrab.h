#pragma once
// An active grab of the pointer for one window of a connection, held while a button drags that
// window by its title bar or edges. The window moves or grows under the pointer a little after
// the pointer itself, so the pointer keeps leaving it: without the grab, its motion and its
// release would go to whatever window lies beneath. The button's own implicit grab would do,
// but any release of a grab by the same connection (XUngrabPointer) ends that one for good, and
// SDL releases them freely: whenever the pointer enters one of its windows (the crossing a grab
// makes when it starts with the pointer outside the window included), and when it updates a
// window's focus or its own capture. This grab can be taken again while the button is held.
//
// Pointer events are all reported to the grabbing window (owner_events off), so the connection
// that reads that window's events sees each move and the release wherever the pointer is. While
// the grab is held the window does not listen for crossings, so none reaches SDL to make it let
// go; the window's own selection comes back with the release. The cursor stays the window's own
// (a resize cursor on an edge).
#include <memory>
#include <optional>

struct _XDisplay;

namespace backend {

class X11PointerGrab {
  public:
    /// Grabs the pointer for `window` (a window of `display`'s connection). Null when no grab
    /// can be had: the window is not viewable or already gone, or another client holds the
    /// pointer.
    static std::unique_ptr<X11PointerGrab> take(_XDisplay* display, unsigned long window);
    /// Releases the grab, and gives the window back the crossings it listened for.
    ~X11PointerGrab();
    X11PointerGrab(const X11PointerGrab&) = delete;
    X11PointerGrab& operator=(const X11PointerGrab&) = delete;

    struct Pointer {
        int rootX = 0, rootY = 0;   // pixels, on the root window
        bool buttonHeld = false;    // any of the pointer's first three buttons
        bool eventsWaiting = false; // events of the connection not read yet, a release among them maybe
    };
    /// Takes the grab again where the connection let it go meanwhile, and says where the pointer
    /// is now and whether a button is still held. Nothing when the server cannot say (the
    /// window is gone). A grab another client took meanwhile is left to it.
    std::optional<Pointer> renew();

    /// Whether the connection held the grab after the last `take` or `renew`.
    bool held() const { return held_; }

  private:
    X11PointerGrab(_XDisplay* display, unsigned long window, long eventMask)
        : display_(display), window_(window), eventMask_(eventMask) {}
    /// One grab request; whether the server granted it.
    bool grab();

    _XDisplay* display_;
    unsigned long window_;
    long eventMask_; // what the window's connection selected on it before the grab
    bool held_ = false;
};

} // namespace backend
