#pragma once
// The window a view is in: a view is searched for as for any view kind, and its window taken.
#include "introspection/Introspect.h"
#include "platform/appkit/windows/Window.h"

namespace introspection {

struct WindowType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;

    using macOSDescriptor = PlatformViewVersion<macOSVersion, WindowType, appkit::Window>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
