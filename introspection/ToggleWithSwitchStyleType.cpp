/*
 * Supplies the switch-style toggle descriptors for macOS 10.15 through 15. Each accessor builds
 * its descriptor from the matching macOSVersion into a function-local static on the first call and
 * returns that same reference afterwards; no release here is unavailable.
 */
#include "introspection/ToggleWithSwitchStyleType.h"

namespace introspection {

const ToggleWithSwitchStyleType::macOSDescriptor& ToggleWithSwitchStyleType::macOS10_15() {
    // The language runs this initialisation once, even when first calls race.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ToggleWithSwitchStyleType::macOSDescriptor& ToggleWithSwitchStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ToggleWithSwitchStyleType::macOSDescriptor& ToggleWithSwitchStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ToggleWithSwitchStyleType::macOSDescriptor& ToggleWithSwitchStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ToggleWithSwitchStyleType::macOSDescriptor& ToggleWithSwitchStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ToggleWithSwitchStyleType::macOSDescriptor& ToggleWithSwitchStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
