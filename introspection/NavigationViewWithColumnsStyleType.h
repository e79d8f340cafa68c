/*
 * Describes a navigation view in the columns style: it is found as the receiver, its platform
 * class is a split view, and it has one descriptor for each macOS version from 10.15 to 15.
 */
#pragma once
// A navigation view in the columns style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct NavigationViewWithColumnsStyleType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { columns };

    using macOSDescriptor =
        PlatformViewVersion<macOSVersion, NavigationViewWithColumnsStyleType, appkit::SplitView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
