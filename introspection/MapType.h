/*
 * Describes a map introspected as the receiver. It has a descriptor type, and one accessor for
 * each version, for each of macOS, iOS, tvOS and visionOS.
 */
#pragma once
// A map.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct MapType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;

    using macOSDescriptor = PlatformViewVersion<macOSVersion, MapType, appkit::MapView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();

    using iOSDescriptor = PlatformViewVersion<iOSVersion, MapType, appkit::MapView>;
    static const iOSDescriptor& iOS13();
    static const iOSDescriptor& iOS14();
    static const iOSDescriptor& iOS15();
    static const iOSDescriptor& iOS16();
    static const iOSDescriptor& iOS17();
    static const iOSDescriptor& iOS18();
    using tvOSDescriptor = PlatformViewVersion<tvOSVersion, MapType, appkit::MapView>;
    static const tvOSDescriptor& tvOS13();
    static const tvOSDescriptor& tvOS14();
    static const tvOSDescriptor& tvOS15();
    static const tvOSDescriptor& tvOS16();
    static const tvOSDescriptor& tvOS17();
    static const tvOSDescriptor& tvOS18();
    using visionOSDescriptor = PlatformViewVersion<visionOSVersion, MapType, appkit::MapView>;
    // Only two visionOS versions are listed, against six for each of the other platforms.
    static const visionOSDescriptor& visionOS1();
    static const visionOSDescriptor& visionOS2();
};

} // namespace introspection
