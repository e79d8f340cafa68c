/*
 * Supplies the button-style toggle descriptors per macOS release. 10.15 and 11 return descriptors
 * made with unavailable and the source location, while 12 through 15 return descriptors built from
 * the matching macOSVersion. Each is a function-local static made on the first call, so repeated
 * calls return the same reference.
 */
#include "introspection/ToggleWithButtonStyleType.h"

namespace introspection {

const ToggleWithButtonStyleType::macOSDescriptor& ToggleWithButtonStyleType::macOS10_15() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const ToggleWithButtonStyleType::macOSDescriptor& ToggleWithButtonStyleType::macOS11() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const ToggleWithButtonStyleType::macOSDescriptor& ToggleWithButtonStyleType::macOS12() {
    // 12 is the first release given a descriptor from its own version.
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ToggleWithButtonStyleType::macOSDescriptor& ToggleWithButtonStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ToggleWithButtonStyleType::macOSDescriptor& ToggleWithButtonStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ToggleWithButtonStyleType::macOSDescriptor& ToggleWithButtonStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
