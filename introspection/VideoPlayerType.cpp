/*
 * Supplies the video player descriptors for every macOS release from 10.15 through 15. Each comes
 * from the macOSVersion of the same release and is kept in a function-local static, built once on
 * the first call and handed out by reference from then on.
 */
#include "introspection/VideoPlayerType.h"

namespace introspection {

const VideoPlayerType::macOSDescriptor& VideoPlayerType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const VideoPlayerType::macOSDescriptor& VideoPlayerType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const VideoPlayerType::macOSDescriptor& VideoPlayerType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const VideoPlayerType::macOSDescriptor& VideoPlayerType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const VideoPlayerType::macOSDescriptor& VideoPlayerType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const VideoPlayerType::macOSDescriptor& VideoPlayerType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
