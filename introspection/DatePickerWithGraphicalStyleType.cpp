/*
 * Defines the graphical-style date picker's macOS descriptors, one accessor per release from 10.15
 * through 15, each built from the matching macOSVersion.
 */
#include "introspection/DatePickerWithGraphicalStyleType.h"

namespace introspection {

const DatePickerWithGraphicalStyleType::macOSDescriptor& DatePickerWithGraphicalStyleType::macOS10_15() {
    // The static is constructed on the first call only, so every lookup for a release yields the
    // same descriptor object, valid for the rest of the program.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const DatePickerWithGraphicalStyleType::macOSDescriptor& DatePickerWithGraphicalStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const DatePickerWithGraphicalStyleType::macOSDescriptor& DatePickerWithGraphicalStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const DatePickerWithGraphicalStyleType::macOSDescriptor& DatePickerWithGraphicalStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const DatePickerWithGraphicalStyleType::macOSDescriptor& DatePickerWithGraphicalStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const DatePickerWithGraphicalStyleType::macOSDescriptor& DatePickerWithGraphicalStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
