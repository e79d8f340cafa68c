#pragma once
// Turns SDL's events, and the X11 messages of drags from other applications, into the neutral
// events of SdlEvent.h.
#include "platform/backend/sdl/SdlEvent.h"
#include <cstdint>
#include <map>
#include <optional>

union SDL_Event;

namespace backend {

/// Translates one SDL event; nullopt for events the window layer does not use. Points are the
/// event's pixels divided by `scale`.
std::optional<Event> translateEvent(const SDL_Event& event, double scale);

/// The SDL window id of each of our X11 windows, for the window system's messages about them
/// (NativeWindow adds and removes its own).
std::map<unsigned long, uint32_t>& x11Windows();

} // namespace backend
