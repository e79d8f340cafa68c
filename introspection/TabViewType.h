/*
 * Declares the tab view kind, matched on the receiver and backed on macOS by appkit::TabView.
 */
#pragma once
// A tab view.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct TabViewType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;

    using macOSDescriptor = PlatformViewVersion<macOSVersion, TabViewType, appkit::TabView>;
    // One accessor per row; each returns a reference that lives until the process ends.
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
