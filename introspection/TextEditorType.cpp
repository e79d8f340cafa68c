/*
 * Supplies the text editor's macOS descriptors: 10.15 is unavailable, while 11 through 15 are
 * available with no selector of their own. Each is built on its accessor's first call and kept.
 */
#include "introspection/TextEditorType.h"

namespace introspection {

const TextEditorType::macOSDescriptor& TextEditorType::macOS10_15() {
    // Having no version, this descriptor is never picked by a predicate; since the static is made
    // once, its warning prints at most once per process.
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const TextEditorType::macOSDescriptor& TextEditorType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const TextEditorType::macOSDescriptor& TextEditorType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const TextEditorType::macOSDescriptor& TextEditorType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const TextEditorType::macOSDescriptor& TextEditorType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const TextEditorType::macOSDescriptor& TextEditorType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
