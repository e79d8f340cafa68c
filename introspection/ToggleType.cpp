/*
 * Gives the toggle kind a descriptor for every macOS release from 10.15 through 15, each built
 * from the macOSVersion of the same release, with none marked unavailable. Every descriptor is a
 * function-local static, built once on the first call and then returned by reference.
 */
#include "introspection/ToggleType.h"

namespace introspection {

const ToggleType::macOSDescriptor& ToggleType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ToggleType::macOSDescriptor& ToggleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ToggleType::macOSDescriptor& ToggleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ToggleType::macOSDescriptor& ToggleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ToggleType::macOSDescriptor& ToggleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ToggleType::macOSDescriptor& ToggleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
