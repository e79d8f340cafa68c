#pragma once
// Pressure from the devices that report it. Where the X server has a pressure axis for a
// pointing device (XInput 2's "Abs Pressure" valuator of a tablet or touchpad), each motion of
// that device over one of our windows with the primary button held becomes a pressure event,
// with the platform's stages: stage 1 while the press deepens (its pressure rising from 0 to 1
// over the first three quarters of the device's range), stage 2, the deep press, above that.
// Devices without pressure (a mouse, XTest) make none: no press is then firm.
//
// SDL hands XInput 2 events over only while it dispatches them (the event's data is gone once it
// is queued), so a watch reads them then and queues what it found; `translatePressureMessage`
// takes the reading back when the queued message comes up, in the order of the other events.
#include "platform/appkit/events/Event.h"
#include "platform/backend/sdl/SdlEvent.h"

#include <memory>
#include <optional>
#include <span>

struct SDL_SysWMmsg;

namespace backend {

/// A device's pressure axis: its valuator number and the range of its values.
struct PressureAxis {
    int number = 0;
    double minimum = 0;
    double maximum = 0;
};

/// The platform's reading of a press.
struct PressureReading {
    int stage = 0;
    double pressure = 0; // 0 to 1 within the stage
};

/// Where within its range `value` lies on `axis`, from 0 to 1 (0 for an axis without a range).
double normalizedPressure(const PressureAxis& axis, double value);

/// The stage and pressure of a press at `normalized` pressure (0 to 1): stage 1 up to the deep
/// press at three quarters of the range, its pressure rising to 1 there; then stage 2, its
/// pressure rising from 0 to 1 over the last quarter.
PressureReading pressureReading(double normalized);

/// What a device's motion event (XInput 2's) carries: bit masks of the valuators it reports, whose
/// values come in the order of their bits, and of the buttons held.
struct DeviceMotion {
    std::span<const unsigned char> valuatorMask;
    const double* values = nullptr;
    std::span<const unsigned char> buttonMask;
};

/// The reading of a device's motion: nothing unless the device has a pressure `axis`, the motion
/// carries its value and the primary button is held.
std::optional<PressureReading> pressureReading(const DeviceMotion& motion,
                                               const std::optional<PressureAxis>& axis);

/// Starts reading the pressure of the devices that have it (once; SDL's video must be running).
void watchPressure();

/// The pressure event behind a window-system message, when the watch read one from it.
std::optional<Event> translatePressureMessage(const SDL_SysWMmsg& msg, double scale);

/// The platform's pressure event for `e` in `window` (y grows upwards there).
appkit::Event platformPressureEvent(const Event& e, std::shared_ptr<appkit::Window> window);

} // namespace backend
