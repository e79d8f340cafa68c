/*
 * Defines the grouped-style form's macOS descriptors, one accessor per release, each built once
 * into a function-local static and returned by reference.
 */
#include "introspection/FormWithGroupedStyleType.h"

namespace introspection {

const FormWithGroupedStyleType::macOSDescriptor& FormWithGroupedStyleType::macOS10_15() {
    // Releases 10.15 through 12 are made with unavailable and their file and line; from 13 on each
    // accessor is built from its macOSVersion.
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const FormWithGroupedStyleType::macOSDescriptor& FormWithGroupedStyleType::macOS11() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const FormWithGroupedStyleType::macOSDescriptor& FormWithGroupedStyleType::macOS12() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const FormWithGroupedStyleType::macOSDescriptor& FormWithGroupedStyleType::macOS13() {
    // First release in this file whose descriptor carries a version.
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const FormWithGroupedStyleType::macOSDescriptor& FormWithGroupedStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const FormWithGroupedStyleType::macOSDescriptor& FormWithGroupedStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
