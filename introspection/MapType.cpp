/*
 * Defines the map descriptors for four platforms: macOS 10.15 to 15, iOS and tvOS 13 to 18, and
 * visionOS 1 and 2. The first version listed for macOS, iOS and tvOS gets the unavailable form,
 * and every other version is built from its own version. Each accessor makes its descriptor once,
 * as a function-local static, and returns it by reference.
 */
#include "introspection/MapType.h"

namespace introspection {

// Made by `unavailable`, given this file and line, rather than from a version; macOS 11 is the
// first version built from its version.
const MapType::macOSDescriptor& MapType::macOS10_15() {
    static const macOSDescriptor value = macOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const MapType::macOSDescriptor& MapType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const MapType::macOSDescriptor& MapType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const MapType::macOSDescriptor& MapType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const MapType::macOSDescriptor& MapType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const MapType::macOSDescriptor& MapType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}
// As on macOS, the oldest iOS version listed gets the unavailable form, and 14 and later are built
// from their version.
const MapType::iOSDescriptor& MapType::iOS13() {
    static const iOSDescriptor value = iOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const MapType::iOSDescriptor& MapType::iOS14() {
    static const iOSDescriptor value(iOSVersion::iOS14());
    return value;
}
const MapType::iOSDescriptor& MapType::iOS15() {
    static const iOSDescriptor value(iOSVersion::iOS15());
    return value;
}
const MapType::iOSDescriptor& MapType::iOS16() {
    static const iOSDescriptor value(iOSVersion::iOS16());
    return value;
}
const MapType::iOSDescriptor& MapType::iOS17() {
    static const iOSDescriptor value(iOSVersion::iOS17());
    return value;
}
const MapType::iOSDescriptor& MapType::iOS18() {
    static const iOSDescriptor value(iOSVersion::iOS18());
    return value;
}
// tvOS is split the same way: 13 is unavailable, and 14 to 18 are available.
const MapType::tvOSDescriptor& MapType::tvOS13() {
    static const tvOSDescriptor value = tvOSDescriptor::unavailable(__FILE__, __LINE__);
    return value;
}
const MapType::tvOSDescriptor& MapType::tvOS14() {
    static const tvOSDescriptor value(tvOSVersion::tvOS14());
    return value;
}
const MapType::tvOSDescriptor& MapType::tvOS15() {
    static const tvOSDescriptor value(tvOSVersion::tvOS15());
    return value;
}
const MapType::tvOSDescriptor& MapType::tvOS16() {
    static const tvOSDescriptor value(tvOSVersion::tvOS16());
    return value;
}
const MapType::tvOSDescriptor& MapType::tvOS17() {
    static const tvOSDescriptor value(tvOSVersion::tvOS17());
    return value;
}
const MapType::tvOSDescriptor& MapType::tvOS18() {
    static const tvOSDescriptor value(tvOSVersion::tvOS18());
    return value;
}
// visionOS has only two versions, and both are built from their version; neither uses the
// unavailable form.
const MapType::visionOSDescriptor& MapType::visionOS1() {
    static const visionOSDescriptor value(visionOSVersion::visionOS1());
    return value;
}
const MapType::visionOSDescriptor& MapType::visionOS2() {
    static const visionOSDescriptor value(visionOSVersion::visionOS2());
    return value;
}

} // namespace introspection
