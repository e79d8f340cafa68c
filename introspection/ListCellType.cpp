/*
 * Defines the macOS descriptors of a list row, one for each version from 10.15 to 15, each built
 * from its own version.
 */
#include "introspection/ListCellType.h"

namespace introspection {

// Each accessor builds its descriptor once, in a function-local static that C++ initializes on the
// first call, and returns a reference that stays valid until the program ends.
const ListCellType::macOSDescriptor& ListCellType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const ListCellType::macOSDescriptor& ListCellType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const ListCellType::macOSDescriptor& ListCellType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const ListCellType::macOSDescriptor& ListCellType::macOS13() {
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const ListCellType::macOSDescriptor& ListCellType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const ListCellType::macOSDescriptor& ListCellType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
