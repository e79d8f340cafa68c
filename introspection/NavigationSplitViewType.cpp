/*
 * Defines the macOS descriptors of a navigation split view: 10.15, 11 and 12 get the unavailable
 * form, and 13 through 15 are built from their version.
 */
#include "introspection/NavigationSplitViewType.h"

namespace introspection {

// Made by `unavailable`, given this file and line; it is built on the first call and returned by
// reference, like every accessor here.
const NavigationSplitViewType::macOSDescriptor& NavigationSplitViewType::macOS10_15() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const NavigationSplitViewType::macOSDescriptor& NavigationSplitViewType::macOS11() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const NavigationSplitViewType::macOSDescriptor& NavigationSplitViewType::macOS12() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
// The first version whose descriptor is built from the version itself.
const NavigationSplitViewType::macOSDescriptor& NavigationSplitViewType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const NavigationSplitViewType::macOSDescriptor& NavigationSplitViewType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const NavigationSplitViewType::macOSDescriptor& NavigationSplitViewType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
