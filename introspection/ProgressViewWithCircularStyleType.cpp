/*
 * Supplies the circular-style progress view's macOS descriptors, one for each row from 10.15
 * through 15. All are available and carry no selector of their own, so a predicate that picks one
 * falls back to the entity's default selector. Each accessor builds its descriptor on first call
 * inside a function-local static and hands out a reference that stays valid for the whole process.
 */
#include "introspection/ProgressViewWithCircularStyleType.h"

namespace introspection {

const ProgressViewWithCircularStyleType::macOSDescriptor& ProgressViewWithCircularStyleType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ProgressViewWithCircularStyleType::macOSDescriptor& ProgressViewWithCircularStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ProgressViewWithCircularStyleType::macOSDescriptor& ProgressViewWithCircularStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ProgressViewWithCircularStyleType::macOSDescriptor& ProgressViewWithCircularStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ProgressViewWithCircularStyleType::macOSDescriptor& ProgressViewWithCircularStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ProgressViewWithCircularStyleType::macOSDescriptor& ProgressViewWithCircularStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
