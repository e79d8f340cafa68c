/*
 * Declares the vertical text field kind: it is searched for in the receiver alone, it carries a
 * one-value Axis enum, and its macOS descriptors tie the kind to appkit::TextField.
 */
#pragma once
// A text field that grows along the vertical axis.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct TextFieldWithVerticalAxisType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Axis { vertical };

    using macOSDescriptor =
        PlatformViewVersion<macOSVersion, TextFieldWithVerticalAxisType, appkit::TextField>;
    // One accessor per release; the three earliest are defined as unavailable.
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
