/*
 * Opens an X connection of its own and shows a raised, unmanaged square of one colour. The window
 * lasts as long as the object, because closing the connection in the destructor removes it. If the
 * display cannot be opened, nothing is drawn and shown() returns false.
 */
#include "ColourWindow.h"

#include <X11/Xlib.h>

namespace e2e {

struct ColourWindow::Connection {
    Display* display = nullptr;
};

ColourWindow::ColourWindow(const std::string& display, int x, int y, unsigned long rgb)
    : connection_(std::make_unique<Connection>()) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return;
    connection_->display = d;
    // A 24-bit true-colour screen (the tests' Xvfb): the pixel value is the colour itself.
    XSetWindowAttributes attributes{};
    attributes.background_pixel = rgb;
    // Override-redirect keeps window managers from moving or decorating it.
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(d, DefaultRootWindow(d), x, y, 120, 120, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect, &attributes);
    XMapRaised(d, window);
    // XSync has the window mapped before the constructor returns.
    XSync(d, False);
}

ColourWindow::~ColourWindow() {
    if (connection_->display)
        XCloseDisplay(connection_->display);
}

bool ColourWindow::shown() const {
    return connection_->display != nullptr;
}

} // namespace e2e
