/*
 * Defines the color picker's macOS descriptors, one accessor per release, each building its
 * descriptor once into a function-local static and returning a reference to it.
 */
#include "introspection/ColorPickerType.h"

namespace introspection {

const ColorPickerType::macOSDescriptor& ColorPickerType::macOS10_15() {
    // Made with unavailable and this file and line instead of a version; each later accessor here
    // is built from its own macOSVersion.
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const ColorPickerType::macOSDescriptor& ColorPickerType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ColorPickerType::macOSDescriptor& ColorPickerType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ColorPickerType::macOSDescriptor& ColorPickerType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ColorPickerType::macOSDescriptor& ColorPickerType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ColorPickerType::macOSDescriptor& ColorPickerType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
