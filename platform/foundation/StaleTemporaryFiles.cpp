/*
 * Sweeps abandoned temporary files. The sweep reads the folder entry by entry and keeps only
 * regular files (links are not followed) whose names extend the prefix. ownerOf reads the process
 * id after the prefix. A file is unlinked when that process is gone or when the file's
 * modification time is older than the allowed age. temporaryNamePrefix builds the prefix that
 * writers put on their own files.
 */
#include "platform/foundation/StaleTemporaryFiles.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace {

// The process id a temporary name carries after its prefix: digits followed by a dot.
std::optional<pid_t> ownerOf(std::string_view rest) {
    std::size_t dot = rest.find('.');
    // For example, "1234.tmp" gives 1234. ".tmp", "12x.tmp", "0.tmp" and a name with no dot give
    // no owner.
    if (dot == 0 || dot == std::string_view::npos)
        return std::nullopt;
    pid_t pid = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (error != std::errc() || end != rest.data() + dot || pid <= 0)
        return std::nullopt;
    return pid;
}

bool processIsGone(pid_t pid) {
    // Signal 0 only checks that the process exists. EPERM means it exists under another user, so
    // it counts as alive.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

bool olderThan(const struct stat& status, std::chrono::seconds maximumAge) {
    // Whole seconds of the modification time are compared, so a file exactly maximumAge old is
    // kept.
    return std::time(nullptr) - status.st_mtim.tv_sec > maximumAge.count();
}

} // namespace

std::string temporaryNamePrefix(const std::string& prefix) {
    return prefix + std::to_string(getpid()) + ".";
}

int removeStaleTemporaryFiles(const std::string& folder, const std::string& prefix,
                              std::chrono::seconds maximumAge) {
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
    // A missing or unreadable folder simply removes nothing.
    if (!directory)
        return 0;
    const int folderFd = dirfd(directory.get());
    int removed = 0;
    while (const dirent* entry = readdir(directory.get())) {
        std::string_view name = entry->d_name;
        // A name equal to the prefix, with nothing after it, is skipped.
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
            continue;
        struct stat status {};
        if (fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        std::optional<pid_t> owner = ownerOf(name.substr(prefix.size()));
        // A file is kept only when its owner is alive or unknown and it is also still young. For
        // example, with a 3600-second age, a file 10 seconds old whose owner is dead is removed.
        if (!(owner && processIsGone(*owner)) && !olderThan(status, maximumAge))
            continue;
        // A file that fails to unlink is skipped and not counted.
        if (unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
    }
    return removed;
}

} // namespace foundation
