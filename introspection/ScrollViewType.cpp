/*
 * Supplies the scroll view's macOS descriptors, one per row from 10.15 through 15; each is
 * available, has no selector of its own and is built once, on the accessor's first call.
 */
#include "introspection/ScrollViewType.h"

namespace introspection {

const ScrollViewType::macOSDescriptor& ScrollViewType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ScrollViewType::macOSDescriptor& ScrollViewType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ScrollViewType::macOSDescriptor& ScrollViewType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ScrollViewType::macOSDescriptor& ScrollViewType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ScrollViewType::macOSDescriptor& ScrollViewType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ScrollViewType::macOSDescriptor& ScrollViewType::macOS15() {
    // Given alone with orLater, this descriptor yields a selector only on macOS 15 or later, since
    // below that its row is future.
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
