/*
 * Defines the compact-style date picker's macOS descriptors, one cached static per release, each
 * constructed from the matching macOSVersion and returned by reference.
 */
#include "introspection/DatePickerWithCompactStyleType.h"

namespace introspection {

const DatePickerWithCompactStyleType::macOSDescriptor& DatePickerWithCompactStyleType::macOS10_15() {
    // Built on the first call and reused afterwards, like every accessor below.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
// Unlike the field, graphical and stepper-field kinds in this document, this one also has an
// accessor for the 10.15.4 point release, between 10.15 and 11, so its header must declare it as
// well.
const DatePickerWithCompactStyleType::macOSDescriptor& DatePickerWithCompactStyleType::macOS10_15_4() {
    static const macOSDescriptor value(macOSVersion::macOS10_15_4());
    return value;
}
const DatePickerWithCompactStyleType::macOSDescriptor& DatePickerWithCompactStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const DatePickerWithCompactStyleType::macOSDescriptor& DatePickerWithCompactStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const DatePickerWithCompactStyleType::macOSDescriptor& DatePickerWithCompactStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const DatePickerWithCompactStyleType::macOSDescriptor& DatePickerWithCompactStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const DatePickerWithCompactStyleType::macOSDescriptor& DatePickerWithCompactStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
