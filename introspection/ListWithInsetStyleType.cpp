/*
 * Defines the macOS descriptors of a list in the inset style: only 10.15 gets the unavailable
 * form, and 11 through 15 are built from their version.
 */
#include "introspection/ListWithInsetStyleType.h"

namespace introspection {

// Made by `unavailable`, given the location of this definition, instead of from a version. It is
// built once and returned by reference, as every accessor here is.
const ListWithInsetStyleType::macOSDescriptor& ListWithInsetStyleType::macOS10_15() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const ListWithInsetStyleType::macOSDescriptor& ListWithInsetStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ListWithInsetStyleType::macOSDescriptor& ListWithInsetStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ListWithInsetStyleType::macOSDescriptor& ListWithInsetStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ListWithInsetStyleType::macOSDescriptor& ListWithInsetStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ListWithInsetStyleType::macOSDescriptor& ListWithInsetStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
