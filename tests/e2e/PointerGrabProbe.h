#pragma once
// Whether the pointer is free on an X display: a client that grabs it and never lets go keeps
// every other window from the pointer's presses and motion.
#include <string>

namespace e2e {

/// Whether a client of its own can grab the pointer on `display` now (no other client holds
/// it); the probe lets go again at once. False when the display cannot be opened.
bool anotherClientCanGrabThePointer(const std::string& display);

} // namespace e2e
