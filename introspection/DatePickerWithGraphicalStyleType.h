/*
 * Declares the graphical-style date picker kind, whose platform object is an appkit::DatePicker,
 * with one descriptor accessor per macOS release.
 */
#pragma once
// A date picker in the graphical style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct DatePickerWithGraphicalStyleType {
    // Searched for on the content itself, not its ancestors, when a caller gives no scope.
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { graphical };

    using macOSDescriptor =
        PlatformViewVersion<macOSVersion, DatePickerWithGraphicalStyleType, appkit::DatePicker>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
