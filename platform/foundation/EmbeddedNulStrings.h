#pragma once

#include <string_view>

namespace foundation {

/// Whether a property list's bytes hold a string that the property-list library would cut at an
/// embedded NUL character when it reads them, so that writing back what it read would lose the
/// rest of that string. In a binary list these are the ASCII string objects (keys included) with
/// a zero byte inside; UTF-16 strings keep their whole length and are safe. An XML list with a
/// raw NUL byte anywhere is counted as such too: the library mangles the text around it. Bytes
/// that are no property list, or a binary list whose trailer is unsound, hold none.
bool holdsStringCutAtNul(std::string_view propertyList);

} // namespace foundation
