#include "platform/backend/sdl/SdlWindowDrag.h"

#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlLibrary.h"

namespace backend {

void SdlWindowDrag::begin(appkit::Window& window, ui::Point pointerOnScreen, appkit::ResizeEdges edges) {
    drag_ = Drag{window.sharedWindow(), pointerOnScreen, window.frame().origin, edges, window.frame()};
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
        drag_.reset();
        return {.partOfDrag = window != nullptr,
                .ended = true}; // the release ends the move and goes nowhere else
    }
    if (e.type != backend::EventType::pointerMoved && e.type != backend::EventType::pointerMovedOnScreen)
        return {};
    // Where the window system reports each move, SDL's own moves (some left out) add nothing.
    if (e.type == backend::EventType::pointerMoved && e.screenLocation)
        return {.partOfDrag = true};
    const ui::Point pointer = e.screenLocation.value_or(globalPointer());
    const double dx = pointer.x - drag_->pointerStart.x, dy = pointer.y - drag_->pointerStart.y;
    if (drag_->edges.any())
        window->setFrame(window->resizedFrame(drag_->frameStart, drag_->edges, dx, -dy), true);
    else
        window->setFrameOrigin({drag_->originStart.x + dx, drag_->originStart.y - dy});
    return {.partOfDrag = true};
}

} // namespace backend
