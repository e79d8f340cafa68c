#pragma once

#include <string_view>

namespace foundation {

/// Whether `bytes`, a binary property list ("bplist00..."), has a trailer that keeps every read
/// inside the file: integer sizes from 1 to 8 bytes, at least one object, a top object among
/// them, an offset table that lies between the header and the trailer, and every offset in it
/// pointing into the object area. The property-list library trusts the trailer and computes
/// addresses from it before checking them, so a list is handed to it only when this holds.
bool hasSoundBinaryPlistTrailer(std::string_view bytes);

} // namespace foundation
