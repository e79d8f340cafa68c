/*
 * Supplies the tab view's macOS descriptors, backed by appkit::TabView, for every row from 10.15
 * through 15, each available and built on its accessor's first call.
 */
#include "introspection/TabViewType.h"

namespace introspection {

const TabViewType::macOSDescriptor& TabViewType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const TabViewType::macOSDescriptor& TabViewType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const TabViewType::macOSDescriptor& TabViewType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const TabViewType::macOSDescriptor& TabViewType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const TabViewType::macOSDescriptor& TabViewType::macOS14() {
    // On a 14.x system this is the only current row here, so in a list form it is the one that
    // yields a selector.
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const TabViewType::macOSDescriptor& TabViewType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
