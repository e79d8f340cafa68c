/*
 * Supplies the text field's macOS descriptors, one for each row from 10.15 through 15, all
 * available, none with its own selector, each held in a function-local static.
 */
#include "introspection/TextFieldType.h"

namespace introspection {

const TextFieldType::macOSDescriptor& TextFieldType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const TextFieldType::macOSDescriptor& TextFieldType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const TextFieldType::macOSDescriptor& TextFieldType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const TextFieldType::macOSDescriptor& TextFieldType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const TextFieldType::macOSDescriptor& TextFieldType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const TextFieldType::macOSDescriptor& TextFieldType::macOS15() {
    // On a system below 15 this descriptor's row is future, so neither predicate form picks it
    // there.
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
