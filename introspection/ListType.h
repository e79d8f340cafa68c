/*
 * Describes a list that is itself the introspected view: its scope is `receiver`, its platform
 * class is a table view, and it has one descriptor for each macOS version from 10.15 to 15.
 */
#pragma once
// A list.
#include "introspection/Introspect.h"
#include "platform/appkit/views/TableView.h"

namespace introspection {

struct ListType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { plain };

    using macOSDescriptor = PlatformViewVersion<macOSVersion, ListType, appkit::TableView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
