/*
 * Defines the stepper-field date picker's macOS descriptors for 10.15 through 15, each accessor
 * returning a function-local static built from the matching macOSVersion.
 */
#include "introspection/DatePickerWithStepperFieldStyleType.h"

namespace introspection {

const DatePickerWithStepperFieldStyleType::macOSDescriptor&
DatePickerWithStepperFieldStyleType::macOS10_15() {
    // Built on the first call and reused afterwards, so every lookup for this release returns the
    // same descriptor at the same address for the rest of the program.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const DatePickerWithStepperFieldStyleType::macOSDescriptor& DatePickerWithStepperFieldStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const DatePickerWithStepperFieldStyleType::macOSDescriptor& DatePickerWithStepperFieldStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const DatePickerWithStepperFieldStyleType::macOSDescriptor& DatePickerWithStepperFieldStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const DatePickerWithStepperFieldStyleType::macOSDescriptor& DatePickerWithStepperFieldStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const DatePickerWithStepperFieldStyleType::macOSDescriptor& DatePickerWithStepperFieldStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
