/*
 * Defines the macOS descriptors of a picker in the menu style: only 10.15 gets the unavailable
 * form, and 11 through 15 are built from their version.
 */
#include "introspection/PickerWithMenuStyleType.h"

namespace introspection {

// Made by `unavailable`, given this file and line, instead of from a version. Like the others, it
// is built once and returned by reference.
const PickerWithMenuStyleType::macOSDescriptor& PickerWithMenuStyleType::macOS10_15() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const PickerWithMenuStyleType::macOSDescriptor& PickerWithMenuStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const PickerWithMenuStyleType::macOSDescriptor& PickerWithMenuStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const PickerWithMenuStyleType::macOSDescriptor& PickerWithMenuStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const PickerWithMenuStyleType::macOSDescriptor& PickerWithMenuStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const PickerWithMenuStyleType::macOSDescriptor& PickerWithMenuStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
