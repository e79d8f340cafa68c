/*
 * Defines the macOS descriptors of a navigation view in the columns style. Every version from
 * 10.15 to 15 is built from its own version, and none uses the unavailable form.
 */
#include "introspection/NavigationViewWithColumnsStyleType.h"

namespace introspection {

// The descriptor is made once, on the first call, as a function-local static; later calls return a
// reference to the same object, valid until the program ends.
const NavigationViewWithColumnsStyleType::macOSDescriptor& NavigationViewWithColumnsStyleType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const NavigationViewWithColumnsStyleType::macOSDescriptor& NavigationViewWithColumnsStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const NavigationViewWithColumnsStyleType::macOSDescriptor& NavigationViewWithColumnsStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const NavigationViewWithColumnsStyleType::macOSDescriptor& NavigationViewWithColumnsStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const NavigationViewWithColumnsStyleType::macOSDescriptor& NavigationViewWithColumnsStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const NavigationViewWithColumnsStyleType::macOSDescriptor& NavigationViewWithColumnsStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
