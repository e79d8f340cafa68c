/*
 * Supplies the plain view descriptors, one per macOS release from 10.15 through 15, each made from
 * its own macOSVersion and tied to appkit::PlatformView by the descriptor type. Each sits in a
 * function-local static built on the first call and returned by reference.
 */
#include "introspection/ViewType.h"

namespace introspection {

const ViewType::macOSDescriptor& ViewType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ViewType::macOSDescriptor& ViewType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ViewType::macOSDescriptor& ViewType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ViewType::macOSDescriptor& ViewType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ViewType::macOSDescriptor& ViewType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ViewType::macOSDescriptor& ViewType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
