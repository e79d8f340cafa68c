/*
 * Declares the scroll view kind, matched on the receiver itself and backed on macOS by
 * appkit::ScrollView.
 */
#pragma once
// A scroll view.
#include "introspection/Introspect.h"
#include "platform/appkit/views/ScrollView.h"

namespace introspection {

struct ScrollViewType {
    // Receiver scope, where the sheet and popover kinds use the ancestor scope.
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;

    using macOSDescriptor = PlatformViewVersion<macOSVersion, ScrollViewType, appkit::ScrollView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
