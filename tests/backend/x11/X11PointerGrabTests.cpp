// The pointer grab a window drag holds, on a real X server: other clients are kept from the
// pointer until it is released, it is taken again after its own connection lets go of it (as SDL
// does), it says whether a button is still held, and the window gets its crossings back after.
#include "platform/backend/x11/X11PointerGrab.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

using backend::X11PointerGrab;

namespace {

constexpr long windowEvents = StructureNotifyMask | EnterWindowMask | LeaveWindowMask | PointerMotionMask |
                              ButtonPressMask | ButtonReleaseMask;

class PointerGrab : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        display_ = XOpenDisplay(nullptr);
        other_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(display_ && other_);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 100, 100, 200, 200, 0, 0, 0);
        XSelectInput(display_, window_, windowEvents);
        XMapWindow(display_, window_);
        XEvent e;
        do
            XNextEvent(display_, &e);
        while (e.type != MapNotify);
    }
    void TearDown() override {
        if (display_)
            XCloseDisplay(display_);
        if (other_)
            XCloseDisplay(other_);
    }

    /// What another client is answered when it asks for the pointer (it lets go at once).
    int otherClientsGrab() const {
        const int result = XGrabPointer(other_, DefaultRootWindow(other_), False, ButtonPressMask,
                                        GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(other_, CurrentTime);
        XSync(other_, False);
        return result;
    }
    long selectedEvents() const {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window_, &attributes);
        return attributes.your_event_mask;
    }
    static void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << "xdotool " << arguments;
    }

    Display* display_ = nullptr;
    Display* other_ = nullptr;
    Window window_ = 0;
};

TEST_F(PointerGrab, keepsThePointerFromOtherClientsAndTheWindowFromCrossingsUntilReleased) {
    auto grab = X11PointerGrab::take(display_, window_);
    ASSERT_TRUE(grab);
    EXPECT_TRUE(grab->held());
    EXPECT_EQ(otherClientsGrab(), AlreadyGrabbed);
    EXPECT_EQ(selectedEvents(), windowEvents & ~(EnterWindowMask | LeaveWindowMask));
    grab.reset();
    EXPECT_EQ(otherClientsGrab(), GrabSuccess);
    EXPECT_EQ(selectedEvents(), windowEvents);
}

TEST_F(PointerGrab, isTakenAgainAfterItsConnectionLetsGo) {
    auto grab = X11PointerGrab::take(display_, window_);
    ASSERT_TRUE(grab);
    XUngrabPointer(display_, CurrentTime); // as SDL does when it updates a window's focus
    XSync(display_, False);
    EXPECT_EQ(otherClientsGrab(), GrabSuccess);
    ASSERT_TRUE(grab->renew());
    EXPECT_TRUE(grab->held());
    EXPECT_EQ(otherClientsGrab(), AlreadyGrabbed);
}

TEST_F(PointerGrab, saysWhereThePointerIsAndWhetherAButtonIsHeld) {
    xdotool("mousemove --sync 150 160 mousedown 1");
    auto grab = X11PointerGrab::take(display_, window_);
    ASSERT_TRUE(grab);
    xdotool("mousemove --sync 420 380");
    auto pointer = grab->renew();
    ASSERT_TRUE(pointer);
    EXPECT_TRUE(pointer->buttonHeld);
    EXPECT_EQ(pointer->rootX, 420);
    EXPECT_EQ(pointer->rootY, 380);
    xdotool("mouseup 1");
    pointer = grab->renew();
    ASSERT_TRUE(pointer);
    EXPECT_FALSE(pointer->buttonHeld);
    EXPECT_TRUE(pointer->eventsWaiting); // the release, reported to the window under the grab
    XEvent e;
    do
        XNextEvent(display_, &e);
    while (e.type != ButtonRelease);
    EXPECT_EQ(e.xbutton.window, window_);
}

TEST_F(PointerGrab, isNotTakenWhenNoGrabCanBeHad) {
    EXPECT_FALSE(X11PointerGrab::take(nullptr, window_));
    EXPECT_FALSE(X11PointerGrab::take(display_, 0));
    const Window hidden = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0, 0, 0);
    EXPECT_FALSE(X11PointerGrab::take(display_, hidden)) << "a window not shown";
    XDestroyWindow(display_, hidden);
    XSync(display_, False);
    EXPECT_FALSE(X11PointerGrab::take(display_, hidden)) << "a window that is gone";
    // Another client holds the pointer: the drag goes on without a grab of its own.
    ASSERT_EQ(XGrabPointer(other_, DefaultRootWindow(other_), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XSync(other_, False);
    EXPECT_FALSE(X11PointerGrab::take(display_, window_));
    EXPECT_EQ(selectedEvents(), windowEvents) << "the crossings were not given back";
}

} // namespace
