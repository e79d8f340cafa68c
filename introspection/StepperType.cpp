/*
 * Supplies the stepper's macOS descriptors, one available descriptor for each row from 10.15
 * through 15, each made once and returned by reference.
 */
#include "introspection/StepperType.h"

namespace introspection {

const StepperType::macOSDescriptor& StepperType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const StepperType::macOSDescriptor& StepperType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const StepperType::macOSDescriptor& StepperType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const StepperType::macOSDescriptor& StepperType::macOS13() {
    // The descriptor copies its row, so it keeps the condition the 13 row had when it was first
    // read.
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const StepperType::macOSDescriptor& StepperType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const StepperType::macOSDescriptor& StepperType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
