/*
 * Describes a picker in the menu style: it is found as the receiver, its platform class is a
 * pop-up button, and it has a descriptor for each macOS version from 10.15 to 15.
 */
#pragma once
// A picker in the menu style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct PickerWithMenuStyleType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { menu };

    using macOSDescriptor = PlatformViewVersion<macOSVersion, PickerWithMenuStyleType, appkit::PopUpButton>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
