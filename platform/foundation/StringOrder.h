#pragma once

#include <string>
#include <string_view>

namespace foundation {

// The platform's plain string order: strings are compared as sequences of Unicode scalar
// values after canonical (NFC) normalisation; case-sensitive and not locale-aware, so
// "Zebra" sorts before "apple" and a precomposed "é" equals "e" plus a combining accent.

// The canonical form of UTF-8 text. Text that is not valid UTF-8 is returned unchanged.
std::string canonicalForm(std::string_view text);

// Whether `a` sorts before `b`.
bool stringLess(std::string_view a, std::string_view b);

// Whether `a` and `b` are canonically equivalent.
bool stringEquals(std::string_view a, std::string_view b);

} // namespace foundation
