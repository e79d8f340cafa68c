#pragma once
// The pointer's place on the screen as each X event reports it, and how far it moved since the
// event before. SDL gives positions within a window only, and its global pointer state is read
// back from the server lazily: under absolute motion (remote desktops, tablets, scripted input)
// it lags behind the events. X pointer events carry the root position they happened at, so
// those are noted as they arrive (SDL hands them over as window-system messages, each just
// before the SDL event it makes of it) and given to the SDL event that follows.
#include "platform/backend/sdl/SdlEvent.h"

#include <optional>

typedef union _XEvent XEvent;

namespace backend {

class SdlPointerMotion {
  public:
    /// Notes the root position of an X pointer event (motion, press, release, crossing).
    void noteWindowSystemEvent(const XEvent& event);
    /// Completes a pointer move SDL made of the X event noted last: its place on the screen, and
    /// the motion since the previous pointer event (SDL's own relative motion, `sdlRelative` in
    /// pixels, when no X event was seen), in points; x grows to the right and y downwards.
    void completeMove(Event& e, ui::Point sdlRelative, double scale);
    /// Completes a press or release: its place on the screen, from where later motion counts.
    void completePress(Event& e, double scale);

    /// Whether Shift was held at the X pointer event noted last (a wheel step is a button press
    /// there); nullopt when none was seen. The keyboard's state SDL keeps is where the keys are
    /// when the queue is read, which can be past a quick Shift and wheel.
    std::optional<bool> shiftHeld() const { return shiftHeld_; }

    /// The one tracker of the process's pointer (SDL keeps one connection to the server).
    static SdlPointerMotion& shared();

  private:
    std::optional<ui::Point> reported_; // pixels, from the latest X pointer event
    std::optional<ui::Point> previous_; // pixels, where the previous pointer event was
    std::optional<bool> shiftHeld_;
};

} // namespace backend
