/*
 * Declares the stepper-field date picker kind, whose platform object is an appkit::DatePicker,
 * with descriptor accessors for each macOS release.
 */
#pragma once
// A date picker in the stepper-field style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct DatePickerWithStepperFieldStyleType {
    // With no scope from the caller, introspection searches the content's own platform objects.
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { stepperField };

    using macOSDescriptor =
        PlatformViewVersion<macOSVersion, DatePickerWithStepperFieldStyleType, appkit::DatePicker>;
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
