/*
 * Describes a list in the inset style: it is found as the receiver, backed by a table view, and
 * has a descriptor for each macOS version from 10.15 to 15.
 */
#pragma once
// A list in the inset style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/TableView.h"

namespace introspection {

struct ListWithInsetStyleType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { inset };

    using macOSDescriptor = PlatformViewVersion<macOSVersion, ListWithInsetStyleType, appkit::TableView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
