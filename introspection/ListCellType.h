#pragma once
// A row of a list: found among the ancestors of the introspected view.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct ListCellType {
    static constexpr IntrospectionScope scope = IntrospectionScope::ancestor;

    using macOSDescriptor = PlatformViewVersion<macOSVersion, ListCellType, appkit::TableCellView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
