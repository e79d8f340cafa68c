#pragma once
// A sheet: found among the ancestors. No descriptor exists for it on this platform.
#include "introspection/Introspect.h"

namespace introspection {

struct SheetType {
    static constexpr IntrospectionScope scope = IntrospectionScope::ancestor;
};

} // namespace introspection
