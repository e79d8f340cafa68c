/*
 * Declares the grouped-style form kind, whose platform object is an appkit::ScrollView, with
 * descriptor accessors for macOS 10.15 through 15.
 */
#pragma once
// A form in the grouped style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/ScrollView.h"

namespace introspection {

struct FormWithGroupedStyleType {
    // The content's own platform objects are searched when the caller gives no scope.
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { grouped };

    using macOSDescriptor = PlatformViewVersion<macOSVersion, FormWithGroupedStyleType, appkit::ScrollView>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
