/*
 * Builds the file types that the open panel filters by. An extension is lower-cased and stripped
 * of one leading dot, then mapped through a small table to a fixed identifier, or else to
 * "dyn.ext." plus the extension. A type's conformsTo list holds its own identifier followed by its
 * supertype's list, and conformance is a lookup in that list. File names match by comparing their
 * last extension with the type's.
 */
#include "platform/appkit/application/UTType.h"

#include <algorithm>
#include <cctype>

namespace appkit {

namespace {
std::string lowercased(std::string text) {
    // std::tolower is applied byte by byte; the cast to unsigned char keeps bytes above 127 from
    // being passed as negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

struct KnownType {
    const char* extension;
    const char* identifier;
};
constexpr KnownType knownTypes[] = {
    {"icns", "com.apple.icns"},
    {"png", "public.png"},
    {"jpg", "public.jpeg"},
    {"jpeg", "public.jpeg"},
    {"txt", "public.plain-text"},
    {"json", "public.json"},
    {"plist", "com.apple.property-list"},
    {"pdf", "com.adobe.pdf"},
};
} // namespace

UTType UTType::item() {
    return {"public.item", "", {"public.item"}};
}
UTType UTType::data() {
    return {"public.data", "", {"public.data", "public.item"}};
}
UTType UTType::folder() {
    return {"public.folder", "", {"public.folder", "public.directory", "public.item"}};
}

std::optional<UTType> UTType::fromFilenameExtension(const std::string& extension, const UTType& supertype) {
    std::string ext = lowercased(extension);
    // Only one dot is removed: ".PNG" becomes "png", but "..png" becomes ".png".
    if (!ext.empty() && ext.front() == '.')
        ext.erase(ext.begin());
    if (ext.empty())
        return std::nullopt;
    UTType type;
    type.preferredFilenameExtension = ext;
    // The default for extensions not in the table, e.g. "xyz" gives "dyn.ext.xyz"; a table match
    // below overwrites it.
    type.identifier = "dyn.ext." + ext;
    for (const KnownType& known : knownTypes)
        if (ext == known.extension)
            type.identifier = known.identifier;
    // Own identifier first, then the supertype's chain: "png" with data() gives public.png,
    // public.data, public.item.
    type.conformsTo = {type.identifier};
    for (const std::string& parent : supertype.conformsTo)
        type.conformsTo.push_back(parent);
    return type;
}

bool UTType::conforms(const UTType& other) const {
    // Only other's identifier is looked up, not its own conformsTo list.
    return std::find(conformsTo.begin(), conformsTo.end(), other.identifier) != conformsTo.end();
}

bool UTType::matchesFileName(const std::string& fileName) const {
    // Of types without an extension, only data and item accept every file name; folder and any
    // other abstract type accept none.
    if (preferredFilenameExtension.empty())
        return identifier == "public.data" || identifier == "public.item";
    const auto dot = fileName.find_last_of('.');
    // Rejects names with no dot, a name whose only dot is its first character (".profile"), and a
    // trailing dot ("a."). "x.tar.GZ" is compared as "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == fileName.size())
        return false;
    return lowercased(fileName.substr(dot + 1)) == preferredFilenameExtension;
}

} // namespace appkit
