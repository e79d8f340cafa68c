#pragma once
// Any view: a plain platform view is put right behind it to be found.
#include "introspection/Introspect.h"
#include "platform/appkit/views/PlatformView.h"

namespace introspection {

struct ViewType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;

    using macOSDescriptor = PlatformViewVersion<macOSVersion, ViewType, appkit::PlatformView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
