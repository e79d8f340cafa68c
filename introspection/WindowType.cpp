/*
 * Supplies the window descriptors for macOS 10.15 through 15. Unlike the view kinds, each
 * descriptor also gets a selector that turns a found platform view into the window hosting it. The
 * selector is made anew for each release's descriptor, which is a function-local static built once
 * on the first call.
 */
#include "introspection/WindowType.h"

namespace introspection {

namespace {

// The window that hosts the view found.
IntrospectionSelector<appkit::Window> windowSelector() {
    // Yields nullptr when the view is not in a window, so a detached view selects nothing.
    return IntrospectionSelector<appkit::Window>::from<appkit::PlatformView>(
        [](appkit::PlatformView& view) { return view.window() ? view.window()->sharedWindow() : nullptr; });
}

} // namespace

const WindowType::macOSDescriptor& WindowType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15(), windowSelector());
    return value;
}
const WindowType::macOSDescriptor& WindowType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11(), windowSelector());
    return value;
}
const WindowType::macOSDescriptor& WindowType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12(), windowSelector());
    return value;
}
const WindowType::macOSDescriptor& WindowType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13(), windowSelector());
    return value;
}
const WindowType::macOSDescriptor& WindowType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14(), windowSelector());
    return value;
}
const WindowType::macOSDescriptor& WindowType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15(), windowSelector());
    return value;
}

} // namespace introspection
