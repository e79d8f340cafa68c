#include "platform/backend/sdl/SdlWindowDrag.h"

#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/NativeWindow.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlLibrary.h"

namespace backend {

void SdlWindowDrag::begin(appkit::Window& window, NativeWindow* native, ui::Point pointerOnScreen,
                          appkit::ResizeEdges edges) {
    drag_.reset(); // lets go of an earlier drag's grab first
    drag_ =
        Drag{window.sharedWindow(), pointerOnScreen, window.frame().origin, edges, window.frame(), nullptr};
    if (native)
        drag_->grab = X11PointerGrab::take(native->x11Display(), native->x11WindowID().value_or(0));
}

SdlWindowDrag::Step SdlWindowDrag::holdPointer() {
    if (!drag_ || !drag_->grab)
        return {};
    const std::optional<X11PointerGrab::Pointer> pointer = drag_->grab->renew();
    if (!pointer || pointer->buttonHeld || pointer->eventsWaiting)
        return {};
    // The button is up and its release never came: it went to another window while the grab
    // was let go. The window takes the pointer's last place, and the drag is over.
    const double scale = displayScale();
    if (auto window = drag_->window.lock())
        moveTo(*window, {pointer->rootX / scale, pointer->rootY / scale});
    drag_.reset();
    return {.ended = true};
}

ui::Point SdlWindowDrag::globalPointer() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const double scale = displayScale();
    return {x / scale, y / scale};
}

SdlWindowDrag::Step SdlWindowDrag::follow(const Event& e) {
    if (!drag_)
        return {};
    auto window = drag_->window.lock();
    if (!window || e.type == backend::EventType::pointerUp) {
        // The release says where the pointer was let go; moves just before it may have gone
        // unseen while the grab was being taken again.
        if (window && e.screenLocation)
            moveTo(*window, *e.screenLocation);
        drag_.reset();
        return {.partOfDrag = window != nullptr,
                .ended = true}; // the release ends the move and goes nowhere else
    }
    if (e.type != backend::EventType::pointerMoved && e.type != backend::EventType::pointerMovedOnScreen)
        return {};
    // Where the window system reports each move, SDL's own moves (some left out) add nothing.
    if (e.type == backend::EventType::pointerMoved && e.screenLocation)
        return {.partOfDrag = true};
    moveTo(*window, e.screenLocation.value_or(globalPointer()));
    return {.partOfDrag = true};
}

void SdlWindowDrag::moveTo(appkit::Window& window, ui::Point pointer) {
    const double dx = pointer.x - drag_->pointerStart.x, dy = pointer.y - drag_->pointerStart.y;
    if (drag_->edges.any())
        window.setFrame(window.resizedFrame(drag_->frameStart, drag_->edges, dx, -dy), true);
    else
        window.setFrameOrigin({drag_->originStart.x + dx, drag_->originStart.y - dy});
}

} // namespace backend
