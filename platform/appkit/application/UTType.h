#pragma once
// Uniform type identifiers, as far as the open panel filters by them: a type is known by its
// identifier and, for file types, its filename extension.
#include <optional>
#include <string>
#include <vector>

namespace appkit {

struct UTType {
    std::string identifier;
    /// Lower-case extension without the dot; empty for abstract types.
    std::string preferredFilenameExtension;
    /// Identifiers of the types this one conforms to (itself included).
    std::vector<std::string> conformsTo;

    static UTType data();
    static UTType item();
    static UTType folder();
    /// The type of files with `extension`, conforming to `supertype`; the platform's own
    /// identifier for the extensions it knows, a dynamic one otherwise. Empty extensions give none.
    static std::optional<UTType> fromFilenameExtension(const std::string& extension,
                                                       const UTType& supertype = data());

    bool conforms(const UTType& other) const;
    /// Whether a file named `fileName` is of this type (by its extension, ignoring case).
    bool matchesFileName(const std::string& fileName) const;

    friend bool operator==(const UTType& a, const UTType& b) { return a.identifier == b.identifier; }
};

} // namespace appkit
