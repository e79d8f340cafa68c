#pragma once
// A view kind without a platform object on this platform: there is no descriptor to form a predicate from.
#include "introspection/Introspect.h"

namespace introspection {

struct FormType {
    static constexpr IntrospectionScope scope = IntrospectionScope::receiver;
};

} // namespace introspection
