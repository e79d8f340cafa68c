/*
 * Defines the macOS descriptors of a list in the sidebar style. Every version from 10.15 to 15 is
 * built from its own version, and none uses the unavailable form.
 */
#include "introspection/ListWithSidebarStyleType.h"

namespace introspection {

// The descriptor is made on the first call, in a function-local static, and every later call
// returns a reference to that same object.
const ListWithSidebarStyleType::macOSDescriptor& ListWithSidebarStyleType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ListWithSidebarStyleType::macOSDescriptor& ListWithSidebarStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ListWithSidebarStyleType::macOSDescriptor& ListWithSidebarStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ListWithSidebarStyleType::macOSDescriptor& ListWithSidebarStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ListWithSidebarStyleType::macOSDescriptor& ListWithSidebarStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ListWithSidebarStyleType::macOSDescriptor& ListWithSidebarStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
