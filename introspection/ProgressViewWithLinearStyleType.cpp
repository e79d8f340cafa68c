/*
 * Supplies the linear-style progress view's macOS descriptors, backed by
 * appkit::ProgressIndicator, one per row from 10.15 through 15, each available with no selector of
 * its own.
 */
#include "introspection/ProgressViewWithLinearStyleType.h"

namespace introspection {

const ProgressViewWithLinearStyleType::macOSDescriptor& ProgressViewWithLinearStyleType::macOS10_15() {
    // Building on first call keeps this independent of the order in which files' statics are set
    // up: the row it copies is itself created, and its system check run, by the call inside.
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ProgressViewWithLinearStyleType::macOSDescriptor& ProgressViewWithLinearStyleType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ProgressViewWithLinearStyleType::macOSDescriptor& ProgressViewWithLinearStyleType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ProgressViewWithLinearStyleType::macOSDescriptor& ProgressViewWithLinearStyleType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ProgressViewWithLinearStyleType::macOSDescriptor& ProgressViewWithLinearStyleType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ProgressViewWithLinearStyleType::macOSDescriptor& ProgressViewWithLinearStyleType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
