/*
 * Defines the date picker's macOS descriptors for 10.15 through 15, each accessor wrapping the
 * matching macOSVersion in a descriptor built once.
 */
#include "introspection/DatePickerType.h"

namespace introspection {

const DatePickerType::macOSDescriptor& DatePickerType::macOS10_15() {
    // Constructed on the first call only, so repeated lookups share one object whose address stays
    // valid for the rest of the program.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const DatePickerType::macOSDescriptor& DatePickerType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const DatePickerType::macOSDescriptor& DatePickerType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const DatePickerType::macOSDescriptor& DatePickerType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const DatePickerType::macOSDescriptor& DatePickerType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const DatePickerType::macOSDescriptor& DatePickerType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
