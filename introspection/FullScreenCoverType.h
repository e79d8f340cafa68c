#pragma once
// A full-screen cover: found among the ancestors. No descriptor exists for it on this platform.
#include "introspection/Introspect.h"

namespace introspection {

struct FullScreenCoverType {
    static constexpr IntrospectionScope scope = IntrospectionScope::ancestor;
};

} // namespace introspection
