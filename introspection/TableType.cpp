/*
 * Supplies the table's macOS descriptors, backed by appkit::TableView, one available descriptor
 * per row from 10.15 through 15, each built once.
 */
#include "introspection/TableType.h"

namespace introspection {

const TableType::macOSDescriptor& TableType::macOS10_15() {
    static const macOSDescriptor value(macOSVersion::macOS10_15());
    return value;
}
const TableType::macOSDescriptor& TableType::macOS11() {
    static const macOSDescriptor value(macOSVersion::macOS11());
    return value;
}
const TableType::macOSDescriptor& TableType::macOS12() {
    static const macOSDescriptor value(macOSVersion::macOS12());
    return value;
}
const TableType::macOSDescriptor& TableType::macOS13() {
    // Passed alone with orLater, this yields a selector on 13.x or any later system and none on
    // 12.x, where its row is future.
    static const macOSDescriptor value(macOSVersion::macOS13());
    return value;
}
const TableType::macOSDescriptor& TableType::macOS14() {
    static const macOSDescriptor value(macOSVersion::macOS14());
    return value;
}
const TableType::macOSDescriptor& TableType::macOS15() {
    static const macOSDescriptor value(macOSVersion::macOS15());
    return value;
}

} // namespace introspection
