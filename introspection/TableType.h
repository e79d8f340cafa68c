/*
 * Declares the table kind, matched on the receiver and backed on macOS by appkit::TableView.
 */
#pragma once
// A table.
#include "introspection/Introspect.h"
#include "platform/appkit/views/TableView.h"

namespace introspection {

struct TableType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;

    using macOSDescriptor = PlatformViewVersion<macOSVersion, TableType, appkit::TableView>;
    // Defined out of line, so each descriptor is a single process-wide static.
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
