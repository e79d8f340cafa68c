/*
 * Defines the macOS descriptors of a picker in the segmented style. Every version from 10.15 to 15
 * is built from its own version, and none uses the unavailable form.
 */
#include "introspection/PickerWithSegmentedStyleType.h"

namespace introspection {

// The descriptor is built on the first call, as a function-local static, and every call returns a
// reference to that one object, valid for the rest of the program.
const PickerWithSegmentedStyleType::macOSDescriptor& PickerWithSegmentedStyleType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const PickerWithSegmentedStyleType::macOSDescriptor& PickerWithSegmentedStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const PickerWithSegmentedStyleType::macOSDescriptor& PickerWithSegmentedStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const PickerWithSegmentedStyleType::macOSDescriptor& PickerWithSegmentedStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const PickerWithSegmentedStyleType::macOSDescriptor& PickerWithSegmentedStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const PickerWithSegmentedStyleType::macOSDescriptor& PickerWithSegmentedStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
