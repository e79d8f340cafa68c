#pragma once
// A view controller: found in the content or among the ancestors. No descriptor exists for it on this
// platform.
#include "introspection/Introspect.h"

namespace introspection {

struct ViewControllerType {
    static constexpr IntrospectionScope scope =
        IntrospectionScope{IntrospectionScope::receiver, IntrospectionScope::ancestor};
};

} // namespace introspection
