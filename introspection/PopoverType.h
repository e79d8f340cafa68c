#pragma once
// A popover: found among the ancestors. No descriptor exists for it on this platform.
#include "introspection/Introspect.h"

namespace introspection {

struct PopoverType {
    static constexpr IntrospectionScope scope = IntrospectionScope::ancestor;
};

} // namespace introspection
