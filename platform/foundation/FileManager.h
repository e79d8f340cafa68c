#pragma once

#include "platform/foundation/URL.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// One entry of a folder listing.
struct DirectoryEntry {
    URL url;
    // A regular file, or a symbolic link that leads to one.
    bool isRegularFile = false;
};

// The file-system operations the application needs. Failures throw `foundation::Error`
// with a platform-style description. Nothing here overwrites, replaces or removes a tree:
// a copy or move onto an existing entry fails, and removal takes one file, link or empty
// folder.
class FileManager {
  public:
    static FileManager& defaultManager();

    // The shared container of an application group:
    // $XDG_DATA_HOME/group-containers/<group> (XDG_DATA_HOME defaults to ~/.local/share).
    // It is created on demand; absent when it cannot be created or the name is not a
    // single path component.
    std::optional<URL> containerURL(std::string_view groupIdentifier) const;

    // Whether an entry exists at `path`, following symbolic links.
    bool fileExists(const std::string& path) const;
    bool isReadableFile(const std::string& path) const;

    void createDirectory(const URL& url, bool withIntermediateDirectories) const;
    // Every entry of the folder (hidden ones included), in the file system's order.
    std::vector<DirectoryEntry> contentsOfDirectory(const URL& url) const;
    // Copies the contents of a regular file (or of the regular file a link leads to); fails if
    // anything exists at `destination`. Anything else at `source` (a folder, a named pipe, a
    // device, a socket) is refused at once, without waiting on it or reading it, and so is a
    // file longer than `maxLength` bytes. A failed copy leaves nothing behind at `destination`.
    void copyItem(const URL& source, const URL& destination,
                  std::uintmax_t maxLength = std::numeric_limits<std::uintmax_t>::max()) const;
    // Renames `source` to `destination` atomically; fails if anything exists there.
    void moveItem(const URL& source, const URL& destination) const;
    // Removes one file, link or empty folder; a folder with contents is refused.
    void removeItem(const URL& url) const;
};

} // namespace foundation
