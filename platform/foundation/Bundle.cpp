/*
 * Finds the resource directory beside the running executable and reads string entries from the
 * `Info.plist` found there. The main bundle resolves its directory once, from `/proc/self/exe`,
 * and `setMainResourceURL` can replace it later.
 */
#include "platform/foundation/Bundle.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace foundation {

namespace {

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executablePath() {
    std::vector<char> buffer(4096);
    // `readlink` does not null-terminate. On failure it returns -1, which gives an empty path and
    // then no resource URL.
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}

} // namespace

std::optional<URL> Bundle::resourceURLForExecutable(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    URL folder = URL::fileURLWithPath(path).deletingLastPathComponent();
    // For `/opt/app/bin/tarnu` the candidates are `/opt/app/bin/Resources`,
    // `/opt/app/share/tarnu/Resources` and `/opt/app/Resources`; the first that is a directory
    // wins.
    const URL candidates[] = {
        folder.appendingPathComponent("Resources"),
        folder.deletingLastPathComponent().appendingPathComponent("share/tarnu/Resources"),
        folder.deletingLastPathComponent().appendingPathComponent("Resources"),
    };
    for (const URL& candidate : candidates)
        if (isDirectory(candidate.path()))
            return candidate;
    return std::nullopt;
}

Bundle& Bundle::main() {
    // Resolved on the first call only.
    static Bundle bundle(resourceURLForExecutable(executablePath()));
    return bundle;
}

void Bundle::setMainResourceURL(std::optional<URL> resourceURL) {
    main().resourceURL_ = std::move(resourceURL);
}

std::optional<std::string> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    if (!resourceURL_)
        return std::nullopt;
    // The file is read again on every call. A missing or unreadable file leaves `contents` empty,
    // which returns nothing.
    std::ifstream file(resourceURL_->appendingPathComponent("Info.plist").path(), std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The upper bound exists because `plist_from_memory` takes a 32-bit length.
    if (contents.empty() || contents.size() > UINT32_MAX)
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(contents.data(), static_cast<uint32_t>(contents.size()), &root);
    // Frees the parsed tree on every return path. `unique_ptr` calls no deleter when `root` is
    // null.
    std::unique_ptr<void, void (*)(plist_t)> owned(root, plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    plist_t value = plist_dict_get_item(root, key.c_str());
    if (!value || plist_get_node_type(value) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(value, &length);
    // Using `length` copies the whole string, including any embedded null bytes.
    return std::string(text ? text : "", text ? length : 0);
}

} // namespace foundation
