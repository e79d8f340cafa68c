/*
 * Supplies the secure field's macOS descriptors, one available descriptor per row from 10.15
 * through 15, each created in a function-local static on first call and then shared.
 */
#include "introspection/SecureFieldType.h"

namespace introspection {

const SecureFieldType::macOSDescriptor& SecureFieldType::macOS10_15() {
    // The 10.15 row has no lower bound, so on any system below 11 this descriptor is current; from
    // 11 on it is past.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const SecureFieldType::macOSDescriptor& SecureFieldType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const SecureFieldType::macOSDescriptor& SecureFieldType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const SecureFieldType::macOSDescriptor& SecureFieldType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const SecureFieldType::macOSDescriptor& SecureFieldType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const SecureFieldType::macOSDescriptor& SecureFieldType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
