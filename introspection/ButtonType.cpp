/*
 * Defines the button kind's macOS descriptors, one accessor per release from 10.15 through 15,
 * each built from the matching macOSVersion on the first call.
 */
#include "introspection/ButtonType.h"

namespace introspection {

const ButtonType::macOSDescriptor& ButtonType::macOS10_15() {
    // A function-local static is initialized once, even with concurrent callers, so every lookup
    // returns the same descriptor at the same address.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ButtonType::macOSDescriptor& ButtonType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ButtonType::macOSDescriptor& ButtonType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ButtonType::macOSDescriptor& ButtonType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ButtonType::macOSDescriptor& ButtonType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ButtonType::macOSDescriptor& ButtonType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
