/*
 * Defines the field-style date picker's macOS descriptors for 10.15 through 15, each accessor
 * returning a function-local static made from the matching macOSVersion.
 */
#include "introspection/DatePickerWithFieldStyleType.h"

namespace introspection {

const DatePickerWithFieldStyleType::macOSDescriptor& DatePickerWithFieldStyleType::macOS10_15() {
    // Initialized once on first use, even with concurrent callers; every later call returns the
    // same descriptor, so callers may keep the reference.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const DatePickerWithFieldStyleType::macOSDescriptor& DatePickerWithFieldStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const DatePickerWithFieldStyleType::macOSDescriptor& DatePickerWithFieldStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const DatePickerWithFieldStyleType::macOSDescriptor& DatePickerWithFieldStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const DatePickerWithFieldStyleType::macOSDescriptor& DatePickerWithFieldStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const DatePickerWithFieldStyleType::macOSDescriptor& DatePickerWithFieldStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
