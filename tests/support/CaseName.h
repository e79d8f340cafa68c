#pragma once
// Test-case names for parameterised suites: GoogleTest accepts only letters, digits and
// underscores, and prints a case without a name generator as raw bytes.

#include <cctype>
#include <string>

namespace testsupport {

// `text` with every character that is not a letter or a digit replaced by an underscore.
inline std::string caseName(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return text.empty() ? std::string("empty") : text;
}

} // namespace testsupport
