/*
 * Keeps the latest X root position of the pointer, and whether Shift was held, as noted by
 * `noteWindowSystemEvent` just before SDL's own event. It hands them to the backend's move and
 * press events; a move's delta counts from the previous completed event rather than from SDL's
 * relative motion, and pixels become points through `scale`.
 */
#include "platform/backend/sdl/SdlPointerMotion.h"

#include <X11/Xlib.h>

namespace backend {

SdlPointerMotion& SdlPointerMotion::shared() {
    static SdlPointerMotion motion;
    return motion;
}

void SdlPointerMotion::noteWindowSystemEvent(const XEvent& event) {
    switch (event.type) {
    case MotionNotify:
        reported_ = ui::Point{double(event.xmotion.x_root), double(event.xmotion.y_root)};
        shiftHeld_ = (event.xmotion.state & ShiftMask) != 0;
        break;
    case ButtonPress:
    case ButtonRelease:
        reported_ = ui::Point{double(event.xbutton.x_root), double(event.xbutton.y_root)};
        shiftHeld_ = (event.xbutton.state & ShiftMask) != 0;
        break;
    case EnterNotify:
    case LeaveNotify:
        reported_ = ui::Point{double(event.xcrossing.x_root), double(event.xcrossing.y_root)};
        shiftHeld_ = (event.xcrossing.state & ShiftMask) != 0;
        break;
    default:
        break;
    }
}

void SdlPointerMotion::completeMove(Event& e, ui::Point sdlRelative, double scale) {
    if (!reported_) {
        e.deltaX = sdlRelative.x / scale;
        e.deltaY = sdlRelative.y / scale;
        return;
    }
    // With a reported (200, 100), a previous (190, 100) and scale 2, the event gets screen
    // location (100, 50) and delta (5, 0).
    e.screenLocation = ui::Point{reported_->x / scale, reported_->y / scale};
    // The first move seen has nothing to count from but SDL's own.
    const ui::Point from =
        previous_.value_or(ui::Point{reported_->x - sdlRelative.x, reported_->y - sdlRelative.y});
    e.deltaX = (reported_->x - from.x) / scale;
    e.deltaY = (reported_->y - from.y) / scale;
    previous_ = reported_;
}

void SdlPointerMotion::completePress(Event& e, double scale) {
    // With no X event seen, the press keeps SDL's location, and `previous_` stays as it was.
    if (!reported_)
        return;
    e.screenLocation = ui::Point{reported_->x / scale, reported_->y / scale};
    previous_ = reported_;
}

} // namespace backend
