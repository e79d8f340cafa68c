/*
 * Declares the button-style toggle kind, searched for in the receiver, with a one-value Style enum
 * and macOS descriptors that tie it to appkit::Button.
 */
#pragma once
// A toggle in the button style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct ToggleWithButtonStyleType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { button };

    using macOSDescriptor = PlatformViewVersion<macOSVersion, ToggleWithButtonStyleType, appkit::Button>;
    // Defined per release; the earliest two are unavailable ones.
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
