/*
 * Turns XInput 2 motion of a device with pressure into backend pressure events in two steps.
 * `readPressure`, added once by `watchPressure` as an SDL event watch, reads each device-motion
 * message while its data is attached and appends a reading, or an empty one, to a queue.
 * `translatePressureMessage` later pops one entry for each queued device-motion message and builds
 * the event for the window the reading names. Both share the function-static `PressureWatch` and
 * count the messages `isDeviceMotion` accepts, which keeps the queue aligned;
 * `platformPressureEvent` then flips the location to the model's upward y.
 */
#include "platform/backend/sdl/SdlPressureEvents.h"

#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlEventTranslation.h"
#include "platform/backend/sdl/SdlKeyboardMap.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <deque>
#include <map>

namespace backend {

namespace {

/// The deep press begins at this share of the device's range.
constexpr double deepPress = 0.75;

/// What the watch read from one motion message of a device: nothing when it carried no pressure
/// (a device without it, or no primary button held).
struct Reading {
    unsigned long window = 0;
    double x = 0, y = 0;
    PressureReading pressure;
};

struct PressureWatch {
    int extensionOpcode = -1;
    // An empty entry is still pushed for a motion without pressure, so that the n-th device-motion
    // message taken from SDL's queue meets the n-th reading.
    std::deque<std::optional<Reading>> readings;     // one per motion message, in the queue's order
    // Devices without a pressure axis are cached as nullopt too, so each device's classes are
    // asked of the server once; the cache is never cleared.
    std::map<int, std::optional<PressureAxis>> axes; // by device
};

PressureWatch& watch() {
    static PressureWatch state;
    return state;
}

bool isDeviceMotion(const XEvent& event) {
    const int opcode = watch().extensionOpcode;
    return opcode >= 0 && event.type == GenericEvent && event.xcookie.extension == opcode &&
           event.xcookie.evtype == XI_Motion;
}

std::optional<PressureAxis> pressureAxisOf(Display* display, int device) {
    auto& axes = watch().axes;
    if (const auto known = axes.find(device); known != axes.end())
        return known->second;
    std::optional<PressureAxis> axis;
    // With `True` the atom is only looked up, not created; `None` then means no device registered
    // that label, and the device is cached as having no pressure without a query.
    const Atom label = XInternAtom(display, "Abs Pressure", True);
    int count = 0;
    XIDeviceInfo* info = label != None ? XIQueryDevice(display, device, &count) : nullptr;
    for (int i = 0; info && i < count; ++i)
        for (int c = 0; c < info[i].num_classes; ++c)
            if (info[i].classes[c]->type == XIValuatorClass) {
                const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(info[i].classes[c]);
                if (valuator->label == label)
                    axis = PressureAxis{valuator->number, valuator->min, valuator->max};
            }
    if (info)
        XIFreeDeviceInfo(info);
    axes[device] = axis;
    return axis;
}

bool isSet(std::span<const unsigned char> mask, int bit) {
    // Bit 10 is byte 10 >> 3 = 1, mask 1 << (10 & 7) = 4; a negative bit, or one at or past the
    // mask's length, counts as clear.
    return bit >= 0 && static_cast<std::size_t>(bit) < mask.size() * 8 && (mask[bit >> 3] & (1 << (bit & 7)));
}

/// The value of valuator `number` in `motion`, when it carries it.
std::optional<double> valuatorValue(const DeviceMotion& motion, int number) {
    if (!motion.values || !isSet(motion.valuatorMask, number))
        return std::nullopt;
    // Values are packed for set bits only: with bits 0, 2 and 5 set, valuator 5 counts two set
    // bits below it and reads `values[2]`.
    int index = 0;
    for (int i = 0; i < number; ++i)
        index += isSet(motion.valuatorMask, i) ? 1 : 0;
    return motion.values[index];
}

DeviceMotion deviceMotion(const XIDeviceEvent& event) {
    auto span = [](const unsigned char* mask, int length) {
        return mask && length > 0 ? std::span<const unsigned char>(mask, static_cast<std::size_t>(length))
                                  : std::span<const unsigned char>();
    };
    return {span(event.valuators.mask, event.valuators.mask_len), event.valuators.values,
            span(event.buttons.mask, event.buttons.mask_len)};
}

std::optional<Reading> read(XGenericEventCookie& cookie) {
    const auto* event = static_cast<const XIDeviceEvent*>(cookie.data);
    if (!event)
        return std::nullopt;
    const DeviceMotion motion = deviceMotion(*event);
    // Bit 1 of the button mask is button 1.
    if (!isSet(motion.buttonMask, 1))
        return std::nullopt; // the device's axes are asked only once it presses
    const std::optional<PressureReading> pressure =
        pressureReading(motion, pressureAxisOf(cookie.display, event->sourceid));
    if (!pressure)
        return std::nullopt;
    return Reading{event->event, event->event_x, event->event_y, *pressure};
}

int readPressure(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11)
        return 1;
    XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == GenericEvent && watch().extensionOpcode < 0) {
        // XInput's events are the generic events SDL sees; which extension they belong to is
        // asked of the server once.
        int opcode = -1, firstEvent = 0, firstError = 0;
        if (XQueryExtension(x.xcookie.display, "XInputExtension", &opcode, &firstEvent, &firstError))
            watch().extensionOpcode = opcode;
    }
    if (isDeviceMotion(x))
        watch().readings.push_back(read(x.xcookie));
    return 1;
}

} // namespace

double normalizedPressure(const PressureAxis& axis, double value) {
    // Written as a negation so that a NaN bound, like an empty or inverted range, also gives 0.
    if (!(axis.maximum > axis.minimum))
        return 0;
    return std::clamp((value - axis.minimum) / (axis.maximum - axis.minimum), 0.0, 1.0);
}

PressureReading pressureReading(double normalized) {
    normalized = std::clamp(normalized, 0.0, 1.0);
    // With the deep press at 0.75: 0.6 gives stage 1 at 0.8, 0.9 gives stage 2 at 0.15 / 0.25 =
    // 0.6, and 0.75 itself begins stage 2 at 0.
    if (normalized < deepPress)
        return {1, normalized / deepPress};
    return {2, (normalized - deepPress) / (1 - deepPress)};
}

std::optional<PressureReading> pressureReading(const DeviceMotion& motion,
                                               const std::optional<PressureAxis>& axis) {
    const std::optional<double> value = axis ? valuatorValue(motion, axis->number) : std::nullopt;
    if (!isSet(motion.buttonMask, 1) || !value)
        return std::nullopt;
    return pressureReading(normalizedPressure(*axis, *value));
}

void watchPressure() {
    static bool started = false;
    if (!started)
        SDL_AddEventWatch(readPressure, nullptr);
    started = true;
}

std::optional<Event> translatePressureMessage(const SDL_SysWMmsg& msg, double scale) {
    if (msg.subsystem != SDL_SYSWM_X11 || !isDeviceMotion(msg.msg.x11.event) || watch().readings.empty())
        return std::nullopt;
    // Popped before the checks below, so a reading for a window no longer known is used up and
    // cannot shift later ones.
    const std::optional<Reading> reading = watch().readings.front();
    watch().readings.pop_front();
    if (!reading)
        return std::nullopt;
    const auto window = x11Windows().find(reading->window);
    if (window == x11Windows().end())
        return std::nullopt;
    Event e;
    e.type = EventType::pressure;
    e.windowID = window->second;
    // The time and modifiers are those at the moment the queued message is translated, not when
    // the device moved.
    e.timestamp = SDL_GetTicks() / 1000.0;
    e.modifierFlags = macModifierFlags(SDL_GetModState());
    // Event coordinates are window pixels; dividing by the scale gives points, so 300 at scale 2
    // is 150.
    e.location = {reading->x / scale, reading->y / scale};
    e.stage = reading->pressure.stage;
    e.pressure = reading->pressure.pressure;
    return e;
}

appkit::Event platformPressureEvent(const Event& e, std::shared_ptr<appkit::Window> window) {
    // Without a window the height is 0 and y is only negated.
    const double height = window ? window->frame().height() : 0;
    return appkit::Event::pressureEvent({.stage = e.stage,
                                         .pressure = static_cast<float>(e.pressure),
                                         .location = {e.location.x, height - e.location.y},
                                         .modifierFlags = appkit::EventModifierFlags{e.modifierFlags},
                                         .timestamp = e.timestamp,
                                         .window = std::move(window)});
}

} // namespace backend
