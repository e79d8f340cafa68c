/*
 * Describes a picker in the segmented style: it is found as the receiver, its platform class is a
 * segmented control, and it has one descriptor for each macOS version from 10.15 to 15.
 */
#pragma once
// A picker in the segmented style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct PickerWithSegmentedStyleType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { segmented };

    using macOSDescriptor =
        PlatformViewVersion<macOSVersion, PickerWithSegmentedStyleType, appkit::SegmentedControl>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
