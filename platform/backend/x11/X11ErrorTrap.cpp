/*
 * Swaps Xlib's process-wide error handler for one that swallows and records errors on a single
 * display. The three globals are shared by the constructor, the handler and the destructor, so a
 * trap counts errors only until its destructor syncs and puts the previous handler back.
 */
#include "platform/backend/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace backend {

namespace {

Display* trappedDisplay = nullptr;
XErrorHandler previousHandler = nullptr;
bool errorCaught = false;

int ignoreErrorsOfTrappedDisplay(Display* display, XErrorEvent* error) {
    if (display == trappedDisplay) {
        errorCaught = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

} // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
    trappedDisplay = display;
    errorCaught = false;
    previousHandler = XSetErrorHandler(ignoreErrorsOfTrappedDisplay);
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
    trappedDisplay = nullptr;
    previousHandler = nullptr;
}

bool ErrorTrap::caughtError() {
    XSync(display_, False);
    return errorCaught;
}

} // namespace backend
