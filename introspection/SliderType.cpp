/*
 * Supplies the slider's macOS descriptors for rows 10.15 through 15; all are available without a
 * selector, so a matching predicate uses the default selector.
 */
#include "introspection/SliderType.h"

namespace introspection {

const SliderType::macOSDescriptor& SliderType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const SliderType::macOSDescriptor& SliderType::macOS11() {
    // In a list form, macOS11 matches only on an 11.x system; on 12 or later its row is past and
    // the list form skips it.
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const SliderType::macOSDescriptor& SliderType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const SliderType::macOSDescriptor& SliderType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const SliderType::macOSDescriptor& SliderType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const SliderType::macOSDescriptor& SliderType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
