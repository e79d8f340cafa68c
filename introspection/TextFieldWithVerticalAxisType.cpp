/*
 * Hands out one descriptor per macOS release for the vertical text field kind. Each is a
 * function-local static built on its first call and returned by reference, so every caller asking
 * for a release gets the same object. Releases 10.15, 11 and 12 get descriptors made with
 * unavailable and the source location, while 13, 14 and 15 get descriptors built from the matching
 * macOSVersion.
 */
#include "introspection/TextFieldWithVerticalAxisType.h"

namespace introspection {

const TextFieldWithVerticalAxisType::macOSDescriptor& TextFieldWithVerticalAxisType::macOS10_15() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const TextFieldWithVerticalAxisType::macOSDescriptor& TextFieldWithVerticalAxisType::macOS11() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const TextFieldWithVerticalAxisType::macOSDescriptor& TextFieldWithVerticalAxisType::macOS12() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const TextFieldWithVerticalAxisType::macOSDescriptor& TextFieldWithVerticalAxisType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const TextFieldWithVerticalAxisType::macOSDescriptor& TextFieldWithVerticalAxisType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const TextFieldWithVerticalAxisType::macOSDescriptor& TextFieldWithVerticalAxisType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
