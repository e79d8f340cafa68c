/*
 * Defines the macOS descriptors of a list in the bordered style: 10.15 and 11 get the unavailable
 * form, and 12 through 15 are built from their version.
 */
#include "introspection/ListWithBorderedStyleType.h"

namespace introspection {

// Made by `unavailable`, given this file and line, rather than from a version. Like every accessor
// here, it is built once on the first call and then returned by reference.
const ListWithBorderedStyleType::macOSDescriptor& ListWithBorderedStyleType::macOS10_15() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const ListWithBorderedStyleType::macOSDescriptor& ListWithBorderedStyleType::macOS11() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const ListWithBorderedStyleType::macOSDescriptor& ListWithBorderedStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ListWithBorderedStyleType::macOSDescriptor& ListWithBorderedStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ListWithBorderedStyleType::macOSDescriptor& ListWithBorderedStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ListWithBorderedStyleType::macOSDescriptor& ListWithBorderedStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
