/*
 * Defines the list's macOS descriptors, one for each version from 10.15 through 15, each built
 * from its own version.
 */
#include "introspection/ListType.h"

namespace introspection {

// Built on the first call only; later calls return the same object, so callers can keep the
// reference for the life of the program.
const ListType::macOSDescriptor& ListType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ListType::macOSDescriptor& ListType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ListType::macOSDescriptor& ListType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ListType::macOSDescriptor& ListType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ListType::macOSDescriptor& ListType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ListType::macOSDescriptor& ListType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
