/*
 * Declares the linear-style progress view kind, searched for on the receiver and backed on macOS
 * by appkit::ProgressIndicator, with one descriptor accessor per macOS row.
 */
#pragma once
// A progress view in the linear style.
#include "introspection/Introspect.h"
#include "platform/appkit/views/Controls.h"

namespace introspection {

struct ProgressViewWithLinearStyleType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
    enum class Style { linear };

    using macOSDescriptor =
        PlatformViewVersion<macOSVersion, ProgressViewWithLinearStyleType, appkit::ProgressIndicator>;
    // Returns a process-lifetime reference, so callers may keep it instead of calling again.
    static const macOSDescriptor& macOS10_15();
    static const macOSDescriptor& macOS11();
    static const macOSDescriptor& macOS12();
    static const macOSDescriptor& macOS13();
    static const macOSDescriptor& macOS14();
    static const macOSDescriptor& macOS15();
};

} // namespace introspection
