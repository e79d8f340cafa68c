#pragma once
// Errors expected on one connection to the X server. Other programs' windows can go at any
// moment, between a look at one and a request about it: an error about one (BadWindow, BadMatch)
// on a connection that works with them is expected, and must not reach Xlib's default handler,
// which ends the process. Errors on other connections go on to the handler that was there before.
// A trap is set and cleared on one thread, with no other trap set meanwhile.
struct _XDisplay;

namespace backend {

class ErrorTrap {
  public:
    explicit ErrorTrap(_XDisplay* display);
    /// Waits for the replies of the trap's requests, so that their errors arrive while it is set.
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    /// Whether an error arrived on the trapped connection so far (after waiting for the replies).
    bool caughtError();

  private:
    _XDisplay* display_;
};

} // namespace backend
