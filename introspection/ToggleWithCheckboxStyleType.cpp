/*
 * Supplies the checkbox-style toggle descriptors, one for each macOS release from 10.15 through
 * 15, each constructed from the macOSVersion of that same release, with no release marked
 * unavailable. The descriptors live in function-local statics, built once on the first call of
 * each accessor and returned by reference on every later call.
 */
#include "introspection/ToggleWithCheckboxStyleType.h"

namespace introspection {

const ToggleWithCheckboxStyleType::macOSDescriptor& ToggleWithCheckboxStyleType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ToggleWithCheckboxStyleType::macOSDescriptor& ToggleWithCheckboxStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ToggleWithCheckboxStyleType::macOSDescriptor& ToggleWithCheckboxStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ToggleWithCheckboxStyleType::macOSDescriptor& ToggleWithCheckboxStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ToggleWithCheckboxStyleType::macOSDescriptor& ToggleWithCheckboxStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ToggleWithCheckboxStyleType::macOSDescriptor& ToggleWithCheckboxStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
